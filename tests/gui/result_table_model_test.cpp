/*
 * Tests ItemTableModel, the Qt table model fed by ui::Change values through Apply. Column titles
 * come from kItemListColumns and each cell's text from ItemCell. Appended and changed rows update
 * the table, and a change emits dataChanged for its row. Changes that are out of range, carry a
 * hit row, or concern only the view leave the table as it was.
 */
#include "gui/result_table_model.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "gui/qt_test_app.h"
#include "search/row_cells.h"

namespace jdrank::gui {
namespace {

class ResultTableModelTest : public test::QtTest {
  protected:
    // Builds a change of the given kind at index, carrying an item row.
    static ui::Change RowChange(ui::Change::Kind kind, int index, ItemRow row) {
        return {.kind = kind, .index = index, .row = std::move(row)};
    }
    // The display text of a cell, read through index and data as a view would read it.
    QString Text(int row, int column) const { return table_.index(row, column).data().toString(); }

    ItemTableModel table_{kItemListColumns, &ItemCell, nullptr};
};

TEST_F(ResultTableModelTest, ShowsTheListsTitlesAndEachRowFormattedAsItsCells) {
    ASSERT_EQ(table_.columnCount(), item_column::kCount);
    EXPECT_EQ(table_.headerData(0, Qt::Horizontal).toString(), "序号");
    EXPECT_EQ(table_.headerData(item_column::kAd, Qt::Horizontal).toString(), "广告");
    const ItemRow row{.index = 7,
                      .name = "手机",
                      .price = "199.00",
                      .shop = std::string(kWaitingShop),
                      .link = "7.html",
                      .position = 3,
                      .ad = true};
    // Appended at index 0 of an empty table.
    table_.Apply(RowChange(ui::Change::Kind::RowAppended, 0, row));
    ASSERT_EQ(table_.rowCount(), 1);
    // Each cell's text is exactly what ItemCell gives for that column.
    for (int column = 0; column < item_column::kCount; ++column)
        EXPECT_EQ(Text(0, column).toStdString(), ItemCell(row, column)) << column;
    // ad set to true shows as "广告" in its column.
    EXPECT_EQ(Text(0, item_column::kAd), "广告");
    // The shop ID was left unset, so its cell is empty.
    EXPECT_EQ(Text(0, item_column::kShopId), "");
    // No icon is supplied for the name cell.
    EXPECT_FALSE(table_.index(0, 1).data(Qt::DecorationRole).isValid());
}

TEST_F(ResultTableModelTest, AppliesAppendsChangesAndClearsAndIgnoresWhatIsNotItsOwn) {
    // After two appends and one change, exactly one dataChanged is expected, so appends do not
    // emit it.
    QSignalSpy changed(&table_, &QAbstractItemModel::dataChanged);
    table_.Apply(RowChange(ui::Change::Kind::RowAppended, 0, {.index = 1, .name = "a"}));
    table_.Apply(RowChange(ui::Change::Kind::RowAppended, 1, {.index = 2, .name = "b"}));
    table_.Apply(RowChange(ui::Change::Kind::RowChanged, 1, {.index = 2, .name = "b2"}));
    ASSERT_EQ(table_.rowCount(), 2);
    EXPECT_EQ(Text(1, item_column::kName), "b2");
    ASSERT_EQ(changed.count(), 1);
    // The signal's first argument is the top-left index, on row 1, the changed row.
    EXPECT_EQ(changed[0][0].toModelIndex().row(), 1);

    // A row out of range, a hit row, or a change that is the view's: nothing changes.
    table_.Apply(RowChange(ui::Change::Kind::RowChanged, 2, {.name = "x"}));
    // A HitRow applied to an item table is ignored.
    table_.Apply({.kind = ui::Change::Kind::RowAppended, .index = 2, .row = HitRow{.name = "h"}});
    // RowShown concerns only the view's filtering and leaves the model's rows alone.
    table_.Apply({.kind = ui::Change::Kind::RowShown, .index = 0, .flag = false});
    EXPECT_EQ(table_.rowCount(), 2);
    // Row 0 keeps "a", so the out-of-range change did not land on another row.
    EXPECT_EQ(Text(0, item_column::kName), "a");

    table_.Apply({.kind = ui::Change::Kind::ListCleared});
    // ListCleared empties the table.
    EXPECT_EQ(table_.rowCount(), 0);
}

}  // namespace
}  // namespace jdrank::gui
