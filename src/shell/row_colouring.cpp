/*
 * Keeps per-cell text and background colours for list views behind a mutex of its own, so lookup
 * tasks can write while painting reads. SetCellColour adds, changes or removes one record and then
 * asks the list to repaint; PaintFor answers the paint code; ForgetCells drops a list's records,
 * and Snapshot copies the whole table under the lock. Lists are keyed by address, so ForgetCells
 * must run before a list object goes away or is reused.
 */
#include "shell/row_colouring.h"

#include <algorithm>

namespace jdrank {

namespace {

// Linear search by list address; the table holds one entry per list that has been coloured.
auto FindList(std::vector<ListColours>& table, const ui::ListModel* list) {
    return std::find_if(table.begin(), table.end(),
                        [list](const ListColours& entry) { return entry.list == list; });
}

auto FindCell(std::vector<CellColour>& cells, int row, int column) {
    return std::find_if(cells.begin(), cells.end(), [row, column](const CellColour& cell) {
        return cell.row == row && cell.column == column;
    });
}

}  // namespace

void RowColouring::SetCellColour(ui::ListModel& list, int row, int column, ui::Colour textColour,
                                 std::optional<ui::Colour> backColour) {
    // The list's own colours are read before locking, so only the table is touched under mutex_.
    const ui::Colour ownText = list.TextColour();
    const ui::Colour ownBack = list.BackColour();
    const ui::Colour back = backColour.value_or(ownBack);
    // A cell set back to the list's own colours needs no record, which keeps at most one record
    // per coloured cell.
    const bool ownColours = textColour == ownText && back == ownBack;
    {
        std::lock_guard lock(mutex_);
        auto entry = FindList(table_, &list);
        if (entry == table_.end()) {
            // The list's entry is created even when no cell record follows, so from the first call
            // on PaintFor answers for this list rather than giving nullopt.
            table_.push_back({{}, &list});
            entry = std::prev(table_.end());
        }
        auto& cells = entry->cells;
        auto cell = FindCell(cells, row, column);
        if (cell != cells.end()) {
            if (ownColours)
                cells.erase(cell);
            else
                *cell = {row, column, textColour, back};
        } else if (!ownColours) {
            cells.push_back({row, column, textColour, back});
        }
    }
    // The repaint is asked for after the lock is released, so painting, which calls PaintFor, does
    // not wait on this call.
    list.RequestRepaint();
}

std::optional<RowColouring::Paint> RowColouring::PaintFor(const ui::ListModel& list, int row,
                                                          int column) const {
    std::lock_guard lock(mutex_);
    auto entry = std::find_if(table_.begin(), table_.end(),
                              [&list](const ListColours& e) { return e.list == &list; });
    if (entry == table_.end())
        return std::nullopt;
    for (const CellColour& cell : entry->cells) {
        if (cell.row == row && cell.column == column)
            return Paint{cell.textColour, cell.backColour};
    }
    // Cells without a record in a list that has records are drawn black on the list's own
    // background.
    return Paint{0x000000, list.BackColour()};
}

void RowColouring::ForgetCells(const ui::ListModel& list) {
    std::lock_guard lock(mutex_);
    std::erase_if(table_, [&list](const ListColours& entry) { return entry.list == &list; });
}

std::vector<ListColours> RowColouring::Snapshot() const {
    std::lock_guard lock(mutex_);
    return table_;
}

}  // namespace jdrank
