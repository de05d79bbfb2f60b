#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "search/row_cells.h"
#include "shell/presets.h"

namespace jdrank::ui {

// A colour as 0x00BBGGRR.
using Colour = std::uint32_t;

// One change of the window's state, published in the order the changes were made.
struct Change {
    enum class Kind {
        EditText,          // target = edit box name, text = its whole new text
        EditAppended,      // target = edit box name, text = the appended part
        CheckBox,          // flag = checked
        SearchEnabled,     // flag = 按钮1 enabled
        StatusText,        // index = status-bar part, text
        ListCleared,       // target = list name
        RowAppended,       // target, index = new row
        CellSet,           // target, index = row, column, text
        RowDeleted,        // target, index = row
        RowShown,          // target, index = row, flag = shown (false: hidden by the row filter)
        RowsSorted,        // target: its rows were put in a new order (their cells were set)
        SelectionChanged,  // target, index = selected row or -1
        Repaint,           // target: redraw the whole list (its cell colours changed)
    };
    Kind kind;
    std::string target{};
    int index = -1;
    int column = -1;
    std::string text{};
    bool flag = false;
};

using ChangeListener = std::function<void(const Change&)>;

// Which rows a list shows, from a row's cells; empty: every row.
using RowFilter = std::function<bool(const std::vector<std::string>& cells)>;

class UiModel;

// A report-style list: rows of text cells, addressed by 0-based row and column.
class ListModel {
  public:
    ListModel(UiModel& owner, std::string name, int columnCount);
    ListModel(const ListModel&) = delete;
    ListModel& operator=(const ListModel&) = delete;

    const std::string& Name() const { return name_; }
    int ColumnCount() const { return columnCount_; }
    void Clear();
    int AppendRow();  // the new row's index
    bool SetCell(int row, int column, std::string_view text);
    std::string Cell(int row, int column) const;  // empty when out of range
    bool DeleteRow(int row);
    int RowCount() const;
    std::vector<std::vector<std::string>> Rows() const;  // a snapshot
    int SelectedRow() const;                             // -1 when none
    void SetSelectedRow(int row);                        // -1 or out of range: no selection
    // A view over the rows: rows the filter rejects stay in the list, hidden, and show again
    // when a later filter takes them. Every row is tested again whenever one of its cells
    // changes. Publishes RowShown for each row whose visibility changed.
    void SetRowFilter(RowFilter filter);
    bool RowShown(int row) const;
    int ShownRowCount() const;
    std::vector<std::vector<std::string>> ShownRows() const;  // a snapshot, in list order
    // Puts the rows from `first` on in a stable order by `less`; each cell that changes is
    // published as CellSet, and the selection and the visibility move with their rows.
    using RowLess =
        std::function<bool(const std::vector<std::string>& a, const std::vector<std::string>& b)>;
    void SortRows(int first, const RowLess& less);
    Colour TextColour() const { return textColour_; }
    Colour BackColour() const { return backColour_; }
    void RequestRepaint();

  private:
    // With the owner's mutex held.
    void WriteCell(int row, int column, std::string_view text);
    void UpdateShown(int row);

    UiModel& owner_;
    const std::string name_;
    const int columnCount_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<bool> shown_;  // per row
    RowFilter filter_;
    int selected_ = -1;
    Colour textColour_ = 0x000000;  // black
    Colour backColour_ = 0xFFFFFF;  // white
};

// The state of the main window's controls that the logic reads and writes: the eight edit boxes
// by name in control order, the check box, the Search button's enabled state, the status bar's
// parts and the two result lists. Every operation is thread-safe; listeners see every change in
// the order it was made, called on the changing thread while the model is locked, so a listener
// must not call back into the model (the window queues the change to its own thread).
class UiModel {
  public:
    static constexpr std::array<std::string_view, 8> kEditBoxNames = {
        "编辑框1", "编辑框2", "编辑框3", "编辑框4", "编辑框5", "编辑框6", "编辑框7", "编辑框8"};
    static constexpr int kItemColumns = item_column::kCount;
    static constexpr int kHitColumns = hit_column::kCount;

    UiModel();
    UiModel(const UiModel&) = delete;
    UiModel& operator=(const UiModel&) = delete;

    // The edit boxes with their preset texts: keyword, shop, pages, log, price bounds, cookie
    // file path, time-out in seconds.
    std::string EditText(std::string_view name) const;  // empty for an unknown name
    void SetEditText(std::string_view name, std::string_view text);
    void AppendEditText(std::string_view name, std::string_view text);
    // The user's edit of a box's text as the window last showed it (`shown`): `edited` replaces
    // that start of the text and whatever was appended after it stays. False, with nothing
    // changed, when the text no longer starts with `shown` (it was replaced meanwhile).
    bool EditShownText(std::string_view name, std::string_view shown, std::string_view edited);

    bool Checked() const;
    void SetChecked(bool checked);
    bool SearchEnabled() const;
    void SetSearchEnabled(bool enabled);
    std::string StatusText(int part) const;
    void SetStatusText(int part, std::string_view text);

    ListModel& ItemList() { return itemList_; }  // 超级列表框1
    ListModel& HitList() { return hitList_; }    // 超级列表框2
    const ListModel& ItemList() const { return itemList_; }
    const ListModel& HitList() const { return hitList_; }

    int Subscribe(ChangeListener listener);  // returns an id for Unsubscribe
    void Unsubscribe(int id);

  private:
    friend class ListModel;
    void Publish(Change change);  // with mutex_ held

    mutable std::recursive_mutex mutex_;
    std::map<std::string, std::string, std::less<>> edits_;
    bool checked_ = presets::kStopOnHit;
    bool searchEnabled_ = true;
    std::array<std::string, 2> status_{"状态：", "--"};
    ListModel itemList_;
    ListModel hitList_;
    std::map<int, ChangeListener> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace jdrank::ui
