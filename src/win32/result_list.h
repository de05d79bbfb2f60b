#pragma once

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "shell/main_window_layout.h"

namespace jdrank::win32 {

// A report-style list view that shows rows kept here (a virtual list: the view asks for each
// cell as it paints). Rows are addressed by their index in the model's order; the view may show
// them sorted by a column (a click on its header; again for the other direction: numbers by value
// first, then other text, blank cells last) and may hide rows. Use it on the window's thread.
class ReportList {
  public:
    struct Paint {
        COLORREF text;
        COLORREF back;
    };
    // A cell's own colours; none: the list's usual look.
    using CellPaint = std::function<std::optional<Paint>(int row, int column)>;

    // Makes the list view as a child of `parent` with the columns (width 0: hidden).
    ReportList(HWND parent, int id, std::span<const ListColumn> columns);
    HWND Handle() const { return list_; }
    void SetCellPaint(CellPaint paint) { paint_ = std::move(paint); }

    void Clear();
    void Append(std::vector<std::string> cells);
    void Change(int row, std::vector<std::string> cells);
    void SetShown(int row, bool shown);
    void SetRows(const std::vector<std::vector<std::string>>& rows);
    int RowCount() const { return static_cast<int>(rows_.size()); }
    int ShownCount() const { return static_cast<int>(view_.size()); }
    // The model row at a place in the view, and back; -1 when none.
    int ModelRow(int viewRow) const;
    int ViewRow(int modelRow) const;
    std::string Cell(int row, int column) const;
    int SelectedRow() const;  // the model row, -1 when none
    void Select(int row);     // -1: none
    // Sorts again by the user's column, if one was chosen.
    void SortAgain();
    void Repaint();

    // The window's WM_NOTIFY for this list: the cells, the colours, the header clicks. True when
    // handled, with the result in `result`.
    bool Notify(NMHDR* header, LRESULT& result);

  private:
    void Rebuild();  // the view order from the order and the shown rows

    HWND list_;
    std::vector<std::vector<std::wstring>> rows_;
    std::vector<bool> shown_;
    std::vector<int> order_;  // every model row, in the view's order
    std::vector<int> view_;   // the shown ones
    int sortColumn_ = -1;
    bool descending_ = false;
    CellPaint paint_;
};

}  // namespace jdrank::win32
