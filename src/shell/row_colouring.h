#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "shell/ui_model.h"

namespace jdrank {

// One cell with colours of its own.
struct CellColour {
    std::int32_t row;
    std::int32_t column;
    ui::Colour textColour;
    ui::Colour backColour;
};

// The cells of one list with colours of their own, in the order they were first coloured.
struct ListColours {
    std::vector<CellColour> cells;
    const ui::ListModel* list;
};

// Process-wide table of per-cell colours. Changes come from lookup tasks (holding the list lock);
// the window reads it while painting. A lock of its own guards only the table, so painting
// never waits for the list lock.
class RowColouring {
  public:
    // Colours one cell; `backColour` omitted means the list's own background. A cell coloured
    // with the list's own colours loses its record; at most one record exists per cell. Ends by
    // asking the list to repaint.
    void SetCellColour(ui::ListModel& list, int row, int column, ui::Colour textColour,
                       std::optional<ui::Colour> backColour = {});

    struct Paint {
        ui::Colour text;
        ui::Colour back;
    };
    // How to paint a cell: nullopt while the list has no record (it draws normally); otherwise
    // the cell's own colours, or black on the list's background for a cell without a record.
    std::optional<Paint> PaintFor(const ui::ListModel& list, int row, int column) const;

    // Drops the list's cell records (the list was emptied).
    void ForgetCells(const ui::ListModel& list);

    std::vector<ListColours> Snapshot() const;

  private:
    mutable std::mutex mutex_;
    std::vector<ListColours> table_;
};

}  // namespace jdrank
