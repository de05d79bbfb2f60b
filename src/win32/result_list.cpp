/*
 * Keeps a table of wide-string rows for a virtual list view and decides which rows it shows and in
 * what order. rows_ and shown_ are indexed by model row. order_ holds every model row in sort
 * order, and Rebuild filters it through shown_ into view_, whose positions are the list view's
 * item indices. Every change to rows, visibility or order must end in Rebuild, so that the item
 * count and view_ agree. Notify then answers the view's text and colour requests by translating
 * view indices through view_.
 */
#include "win32/result_list.h"

#include <algorithm>
#include <cwchar>

#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

// 0: a number, 1: other text, 2: blank.
int Kind(const std::wstring& text, double& number) {
    // Trims spaces and tabs and counts the text as a number only when wcstod consumes all of it.
    // So " 12 " is a number, "12a" is text, and "" or "  " is blank.
    const auto first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return 2;
    const auto last = text.find_last_not_of(L" \t");
    const std::wstring trimmed = text.substr(first, last - first + 1);
    wchar_t* end = nullptr;
    number = std::wcstod(trimmed.c_str(), &end);
    return end && *end == L'\0' ? 0 : 1;
}

// Orders numbers before text before blanks, comparing numbers by value and text by the user's
// locale collation. So "9" sorts before "10", and both sort before "abc".
bool CellLess(const std::wstring& a, const std::wstring& b) {
    double x = 0, y = 0;
    const int ka = Kind(a, x), kb = Kind(b, y);
    if (ka != kb)
        return ka < kb;
    if (ka == 0)
        return x < y;
    return CompareStringEx(LOCALE_NAME_USER_DEFAULT, 0, a.c_str(), static_cast<int>(a.size()),
                           b.c_str(), static_cast<int>(b.size()), nullptr, nullptr,
                           0) == CSTR_LESS_THAN;
}

std::vector<std::wstring> WideCells(std::vector<std::string> cells) {
    std::vector<std::wstring> wide;
    wide.reserve(cells.size());
    for (const std::string& cell : cells)
        wide.push_back(Wide(cell));
    return wide;
}

}  // namespace

ReportList::ReportList(HWND parent, int id, std::span<const ListColumn> columns) {
    // LVS_OWNERDATA makes the view hold only an item count and ask for each cell's text through
    // LVN_GETDISPINFOW.
    list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                            WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDATA |
                                LVS_SINGLESEL | LVS_SHOWSELALWAYS,
                            0, 0, 10, 10, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
    ListView_SetExtendedListViewStyle(list_, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES |
                                                 LVS_EX_DOUBLEBUFFER | LVS_EX_HEADERDRAGDROP);
    const UINT dpi = GetDpiForWindow(parent);
    int index = 0;
    for (const ListColumn& column : columns) {
        std::wstring title = Wide(column.title);
        LVCOLUMNW entry{};
        entry.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        entry.pszText = title.data();
        // Widths are in 96-DPI units, so 80 becomes 100 at 120 DPI; a DPI of 0 is treated as 96.
        entry.cx = MulDiv(column.width, dpi == 0 ? 96 : static_cast<int>(dpi), 96);
        entry.iSubItem = index;
        SendMessageW(list_, LVM_INSERTCOLUMNW, static_cast<WPARAM>(index),
                     reinterpret_cast<LPARAM>(&entry));
        ++index;
    }
}

void ReportList::Clear() {
    rows_.clear();
    shown_.clear();
    order_.clear();
    Rebuild();
}

void ReportList::Append(std::vector<std::string> cells) {
    rows_.push_back(WideCells(std::move(cells)));
    shown_.push_back(true);
    order_.push_back(static_cast<int>(rows_.size()) - 1);  // a new row comes last, as shown
    Rebuild();
}

void ReportList::Change(int row, std::vector<std::string> cells) {
    if (row < 0 || row >= RowCount())
        return;
    // Replaces the text in place without resorting or rebuilding. Only the row's view line is
    // redrawn, and a hidden row is not redrawn at all.
    rows_[static_cast<std::size_t>(row)] = WideCells(std::move(cells));
    const int shown = ViewRow(row);
    if (shown >= 0)
        ListView_RedrawItems(list_, shown, shown);
}

void ReportList::SetShown(int row, bool shown) {
    // An unchanged flag returns early and skips the rebuild.
    if (row < 0 || row >= RowCount() || shown_[static_cast<std::size_t>(row)] == shown)
        return;
    shown_[static_cast<std::size_t>(row)] = shown;
    Rebuild();
}

void ReportList::SetRows(const std::vector<std::vector<std::string>>& rows) {
    // The selection is kept by model index. After the new rows are resorted by the current column,
    // the same index is selected again if it still exists; otherwise nothing is selected.
    const int selected = SelectedRow();
    rows_.clear();
    shown_.assign(rows.size(), true);
    order_.clear();
    for (const auto& cells : rows) {
        rows_.push_back(WideCells(cells));
        order_.push_back(static_cast<int>(rows_.size()) - 1);
    }
    Rebuild();
    SortAgain();
    Select(selected < RowCount() ? selected : -1);
}

int ReportList::ModelRow(int viewRow) const {
    return viewRow >= 0 && viewRow < ShownCount() ? view_[static_cast<std::size_t>(viewRow)] : -1;
}

int ReportList::ViewRow(int modelRow) const {
    const auto at = std::find(view_.begin(), view_.end(), modelRow);
    return at == view_.end() ? -1 : static_cast<int>(at - view_.begin());
}

std::string ReportList::Cell(int row, int column) const {
    if (row < 0 || row >= RowCount())
        return {};
    const auto& cells = rows_[static_cast<std::size_t>(row)];
    return column >= 0 && column < static_cast<int>(cells.size())
               ? Utf8(cells[static_cast<std::size_t>(column)])
               : std::string();
}

int ReportList::SelectedRow() const {
    return ModelRow(ListView_GetNextItem(list_, -1, LVNI_SELECTED));
}

void ReportList::Select(int row) {
    const int shown = ViewRow(row);
    // Clears selection and focus from every item first, so at most one row ends up selected.
    ListView_SetItemState(list_, -1, 0, LVIS_SELECTED | LVIS_FOCUSED);
    if (shown >= 0) {
        ListView_SetItemState(list_, shown, LVIS_SELECTED | LVIS_FOCUSED,
                              LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list_, shown, FALSE);
    }
}

void ReportList::SortAgain() {
    if (sortColumn_ < 0)
        return;
    const int selected = SelectedRow();
    // A row shorter than the sort column sorts as an empty string, which Kind counts as blank.
    const auto cell = [this](int row) -> const std::wstring& {
        static const std::wstring kNone;
        const auto& cells = rows_[static_cast<std::size_t>(row)];
        return sortColumn_ < static_cast<int>(cells.size())
                   ? cells[static_cast<std::size_t>(sortColumn_)]
                   : kNone;
    };
    // stable_sort keeps the previous order among equal cells. Descending swaps the arguments,
    // which reverses the whole order, including where the blanks fall.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        return descending_ ? CellLess(cell(b), cell(a)) : CellLess(cell(a), cell(b));
    });
    Rebuild();
    Select(selected);
}

void ReportList::Repaint() {
    InvalidateRect(list_, nullptr, FALSE);
}

void ReportList::Rebuild() {
    view_.clear();
    for (const int row : order_) {
        if (shown_[static_cast<std::size_t>(row)])
            view_.push_back(row);
    }
    // LVSICF_NOSCROLL keeps the scroll position when the item count changes.
    ListView_SetItemCountEx(list_, static_cast<int>(view_.size()), LVSICF_NOSCROLL);
    InvalidateRect(list_, nullptr, FALSE);
}

bool ReportList::Notify(NMHDR* header, LRESULT& result) {
    if (header->hwndFrom != list_)
        return false;
    switch (header->code) {
        case LVN_GETDISPINFOW: {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
            if (!(info->item.mask & LVIF_TEXT))
                return true;
            const int row = ModelRow(info->item.iItem);
            const auto& cells =
                row >= 0 ? rows_[static_cast<std::size_t>(row)] : std::vector<std::wstring>();
            const int column = info->item.iSubItem;
            const std::wstring text = column < static_cast<int>(cells.size())
                                          ? cells[static_cast<std::size_t>(column)]
                                          : std::wstring();
            // Copies at most cchTextMax - 1 characters plus a terminator, so with a 260-character
            // buffer a longer cell shows its first 259.
            if (info->item.cchTextMax > 0) {
                const auto n = std::min<std::size_t>(
                    text.size(), static_cast<std::size_t>(info->item.cchTextMax) - 1);
                std::wmemcpy(info->item.pszText, text.data(), n);
                info->item.pszText[n] = L'\0';
            }
            result = 0;
            return true;
        }
        case LVN_COLUMNCLICK: {
            const int column = reinterpret_cast<NMLISTVIEW*>(header)->iSubItem;
            // A click on the current sort column flips the direction, and a click on any other
            // column sorts ascending. Clicking column 2 three times gives ascending, then
            // descending, then ascending.
            descending_ = column == sortColumn_ && !descending_;
            sortColumn_ = column;
            SortAgain();
            result = 0;
            return true;
        }
        case NM_CUSTOMDRAW: {
            auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
            switch (draw->nmcd.dwDrawStage) {
                case CDDS_PREPAINT:
                    // Per-item notifications are requested only when a CellPaint is set.
                    result = paint_ ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
                    return true;
                case CDDS_ITEMPREPAINT:
                    result = CDRF_NOTIFYSUBITEMDRAW;
                    return true;
                case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
                    const int row = ModelRow(static_cast<int>(draw->nmcd.dwItemSpec));
                    const auto paint = row >= 0 ? paint_(row, draw->iSubItem) : std::nullopt;
                    // Every cell gets both colours, using the system window colours when paint_
                    // returns none; CDRF_NEWFONT makes the view use them.
                    draw->clrText = paint ? paint->text : GetSysColor(COLOR_WINDOWTEXT);
                    draw->clrTextBk = paint ? paint->back : GetSysColor(COLOR_WINDOW);
                    result = CDRF_NEWFONT;
                    return true;
                }
                default:
                    result = CDRF_DODEFAULT;
                    return true;
            }
        }
        default:
            return false;
    }
}

}  // namespace jdrank::win32
