#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "search/search_rows.h"
#include "shell/presets.h"
#include "shell/window_fields.h"

namespace jdrank::ui {

// A colour as 0x00BBGGRR.
using Colour = std::uint32_t;

// One change of the window's state, published in the order the changes were made.
struct Change {
    enum class Kind {
        EditText,          // field, text = its whole new text
        EditAppended,      // field, text = the appended part
        CheckBox,          // flag = checked
        SearchEnabled,     // flag = the Search button is enabled
        StatusText,        // index = status-bar part, text
        ListCleared,       // list
        RowAppended,       // list, index = new row, row = its contents
        RowChanged,        // list, index = row, row = its new contents
        RowShown,          // list, index = row, flag = shown (false: hidden by the row filter)
        RowsSorted,        // list: its rows were put in a new order (each moved row changed)
        SelectionChanged,  // list, index = selected row or -1
        Repaint,           // list: redraw the whole list (its cell colours changed)
    };
    Kind kind;
    EditField field = EditField::Keyword;
    ListId list = ListId::Items;
    int index = -1;
    std::string text{};
    bool flag = false;
    std::variant<std::monostate, ItemRow, HitRow> row{};
};

using ChangeListener = std::function<void(const Change&)>;

class UiModel;

// What both result lists have in common: rows addressed by 0-based index, the selection, which
// rows the row filter shows, and the list's own colours.
class ListModel {
  public:
    ListModel(const ListModel&) = delete;
    ListModel& operator=(const ListModel&) = delete;

    ListId Id() const { return id_; }
    int RowCount() const;
    int SelectedRow() const;       // -1 when none
    void SetSelectedRow(int row);  // -1 or out of range: no selection
    bool RowShown(int row) const;
    int ShownRowCount() const;
    Colour TextColour() const { return textColour_; }
    Colour BackColour() const { return backColour_; }
    void RequestRepaint();

  protected:
    ListModel(UiModel& owner, ListId id) : owner_(owner), id_(id) {}
    ~ListModel() = default;

    std::recursive_mutex& Mutex() const;
    void Publish(Change change);  // with Mutex() held
    // With Mutex() held: records whether `row` is shown and publishes RowShown when that changed.
    void SetShown(int row, bool shown);

    UiModel& owner_;
    std::vector<bool> shown_;  // per row
    int selected_ = -1;

  private:
    const ListId id_;
    Colour textColour_ = 0x000000;  // black
    Colour backColour_ = 0xFFFFFF;  // white
};

// A result list of typed rows: the rows themselves are the list's contents; the window formats
// them into cells when it shows them.
template <class Row>
class RowList : public ListModel {
  public:
    // Which rows the list shows; empty: every row.
    using Filter = std::function<bool(const Row&)>;
    using Less = std::function<bool(const Row&, const Row&)>;

    RowList(UiModel& owner, ListId id) : ListModel(owner, id) {}

    void Clear();
    int AppendRow(Row row);  // the new row's index
    bool SetRow(int index, Row row);
    // Changes one row in place; false when there is no such row.
    bool UpdateRow(int index, const std::function<void(Row&)>& change);
    std::optional<Row> RowAt(int index) const;
    std::optional<Row> Selected() const;
    std::vector<Row> Rows() const;       // a snapshot
    std::vector<Row> ShownRows() const;  // a snapshot, in list order
    // A view over the rows: rows the filter rejects stay in the list, hidden, and show again
    // when a later filter takes them. A row is tested again whenever it changes. Publishes
    // RowShown for each row whose visibility changed.
    void SetRowFilter(Filter filter);
    // Puts the rows from `first` on in a stable order by `less`; each row that changes place is
    // published as RowChanged, and the selection and the visibility move with their rows.
    void SortRows(int first, const Less& less);

  private:
    // With Mutex() held.
    void WriteRow(int index, Row row);
    void UpdateShown(int index);

    std::vector<Row> rows_;
    Filter filter_;
};

using ItemListModel = RowList<ItemRow>;
using HitListModel = RowList<HitRow>;

// The state of the main window's controls that the logic reads and writes: the eight edit boxes,
// the check box, the Search button's enabled state, the status bar's parts and the two result
// lists. Every operation is thread-safe; listeners see every change in the order it was made,
// called on the changing thread while the model is locked, so a listener must not call back into
// the model (the window queues the change to its own thread).
class UiModel {
  public:
    UiModel();
    UiModel(const UiModel&) = delete;
    UiModel& operator=(const UiModel&) = delete;

    // The edit boxes start with their preset texts.
    std::string EditText(EditField field) const;
    void SetEditText(EditField field, std::string_view text);
    void AppendEditText(EditField field, std::string_view text);
    // The user's edit of a box's text as the window last showed it (`shown`): `edited` replaces
    // that start of the text and whatever was appended after it stays. False, with nothing
    // changed, when the text no longer starts with `shown` (it was replaced meanwhile).
    bool EditShownText(EditField field, std::string_view shown, std::string_view edited);

    bool Checked() const;
    void SetChecked(bool checked);
    bool SearchEnabled() const;
    void SetSearchEnabled(bool enabled);
    std::string StatusText(int part) const;
    void SetStatusText(int part, std::string_view text);

    ItemListModel& ItemList() { return itemList_; }
    HitListModel& HitList() { return hitList_; }
    const ItemListModel& ItemList() const { return itemList_; }
    const HitListModel& HitList() const { return hitList_; }
    ListModel& List(ListId id);

    int Subscribe(ChangeListener listener);  // returns an id for Unsubscribe
    void Unsubscribe(int id);

  private:
    friend class ListModel;
    void Publish(Change change);  // with mutex_ held

    mutable std::recursive_mutex mutex_;
    std::array<std::string, kEditFields.size()> edits_;
    bool checked_ = presets::kStopOnHit;
    bool searchEnabled_ = true;
    std::array<std::string, 2> status_{"状态：", "--"};
    ItemListModel itemList_;
    HitListModel hitList_;
    std::map<int, ChangeListener> listeners_;
    int nextListenerId_ = 1;
};

}  // namespace jdrank::ui
