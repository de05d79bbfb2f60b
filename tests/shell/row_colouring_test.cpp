/*
 * Checks the per-cell colour table that RowColouring keeps for each list model. SetCellColour
 * appends or updates a record, setting a cell back to its list's own colours removes it, PaintFor
 * answers what a cell should be painted with, and ForgetCells drops one list's records. The
 * fixture flattens the table's Snapshot into (row, column, text, back) tuples for one list, so
 * each test can compare the whole table with one expected vector. Repaint notices are observed
 * through the UiModel's Subscribe callback.
 */
#include "shell/row_colouring.h"

#include <gtest/gtest.h>

#include <tuple>

namespace jdrank {
namespace {

constexpr ui::Colour kBlack = 0x000000;
constexpr ui::Colour kRed = 0x0000FF;
constexpr ui::Colour kWhite = 0xFFFFFF;

class RowColouringTest : public ::testing::Test {
  protected:
    using Cell = std::tuple<int, int, ui::Colour, ui::Colour>;
    // Entries are matched by the address of the list object, so records for another list of the
    // same model never show up here, and the order of entry.cells is kept so tests can check
    // append order.
    std::vector<Cell> Cells(const ui::ListModel& list) const {
        std::vector<Cell> cells;
        for (const ListColours& entry : colours.Snapshot()) {
            if (entry.list != &list)
                continue;
            for (const CellColour& c : entry.cells)
                cells.emplace_back(c.row, c.column, c.textColour, c.backColour);
        }
        return cells;
    }
    ui::UiModel model;
    // A reference into model, which is declared first and so is built before this member is bound.
    ui::ListModel& items = model.ItemList();
    RowColouring colours;
};

TEST_F(RowColouringTest, RecordsAreAppendedInOrderAndUpdatedInPlace) {
    colours.SetCellColour(items, 2, 5, kBlack, kRed);
    colours.SetCellColour(items, 2, 4, kBlack, kRed);
    // Same row and column as the first call: the record is overwritten where it stands instead of
    // moving to the end, so (2,5) stays first in the expected vector.
    colours.SetCellColour(items, 2, 5, kWhite, kBlack);
    const std::vector<Cell> expected = {{2, 5, kWhite, kBlack}, {2, 4, kBlack, kRed}};
    EXPECT_EQ(Cells(items), expected);
}

TEST_F(RowColouringTest, ListsOwnColoursRemoveTheRecordAndAddNone) {
    colours.SetCellColour(items, 0, 1, kBlack, kRed);
    colours.SetCellColour(items, 0, 2, kBlack, kRed);
    // Setting a recorded cell back to the list's own text and back colours erases its record
    // instead of storing one that changes nothing.
    colours.SetCellColour(items, 0, 1, items.TextColour(), items.BackColour());
    // A cell with no record that is given the list's own colours adds nothing, so only (0,2) is
    // left.
    colours.SetCellColour(items, 3, 3, items.TextColour());  // omitted background: the list's
    const std::vector<Cell> expected = {{0, 2, kBlack, kRed}};
    EXPECT_EQ(Cells(items), expected);
}

TEST_F(RowColouringTest, PaintingFollowsTheTable) {
    EXPECT_FALSE(colours.PaintFor(items, 0, 1).has_value());
    colours.SetCellColour(items, 0, 1, kBlack, kRed);
    const auto own = colours.PaintFor(items, 0, 1);
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->text, kBlack);
    EXPECT_EQ(own->back, kRed);
    // Row 1 has no record, yet once the list has a record PaintFor still answers for it, with the
    // list's own back colour.
    const auto other = colours.PaintFor(items, 1, 1);
    ASSERT_TRUE(other.has_value());
    EXPECT_EQ(other->back, items.BackColour());
    // The hit list has no records, so even the same row and column gets no paint.
    EXPECT_FALSE(colours.PaintFor(model.HitList(), 0, 1).has_value());
}

TEST_F(RowColouringTest, EachChangeRepaintsAndForgettingDropsOnlyThatList) {
    int repaints = 0;
    model.Subscribe([&](const ui::Change& change) {
        // Adds one only for repaint notices about the item list; the bool converts to 0 or 1.
        repaints += change.kind == ui::Change::Kind::Repaint && change.list == items.Id();
    });
    colours.SetCellColour(items, 0, 1, kBlack, kRed);
    colours.SetCellColour(model.HitList(), 0, 1, kBlack, kRed);
    colours.ForgetCells(items);
    // One repaint only: the hit list's change is filtered out by its id, and ForgetCells sends no
    // repaint notice about the item list.
    EXPECT_EQ(repaints, 1);
    EXPECT_FALSE(colours.PaintFor(items, 0, 1).has_value());
    EXPECT_TRUE(colours.PaintFor(model.HitList(), 0, 1).has_value());
}

}  // namespace
}  // namespace jdrank
