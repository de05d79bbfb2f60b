/*
 * Tests the UI model and the window layout tables. The UiModel tests cover the preset field texts,
 * hit and item lists (rows, selection, filter and stable sort) and the Change notices sent to
 * subscribers in order. Most tests build a fresh model, subscribe a listener that records each
 * Change, drive list or field methods, then check both the model's state and the recorded
 * sequence. The layout tests check anchored rectangles for a grown window and that each control
 * name in all tables is unique.
 */
#include "shell/ui_model.h"

#include "shell/alert_log_layout.h"
#include "shell/browser_settings_layout.h"
#include "shell/history_tab_layout.h"
#include "shell/schedule_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace jdrank::ui {
namespace {

TEST(UiModel, StartsWithThePresets) {
    UiModel model;
    EXPECT_EQ(model.EditText(EditField::Keyword), "苹果6s");
    EXPECT_EQ(model.EditText(EditField::WantedShop), "Qarvo数码专营店");
    EXPECT_EQ(model.EditText(EditField::Pages), "10");
    EXPECT_EQ(model.EditText(EditField::Log), "");
    EXPECT_EQ(model.EditText(EditField::PriceLow), "100");
    EXPECT_EQ(model.EditText(EditField::PriceHigh), "200");
    EXPECT_EQ(model.EditText(EditField::CookieFile), "");
    EXPECT_EQ(model.EditText(EditField::TimeoutSeconds), "30");
    EXPECT_TRUE(model.Checked());
    EXPECT_TRUE(model.SearchEnabled());
    EXPECT_EQ(model.StatusText(0), "状态：");
    EXPECT_EQ(model.StatusText(1), "--");
}

// Sets only name, price and rank, so the other HitRow fields keep their defaults and row
// comparisons depend only on what a test passes.
HitRow Hit(std::string price, int rank = 0, std::string name = {}) {
    return {.name = std::move(name), .price = std::move(price), .rank = rank};
}

TEST(UiModel, ListRowsSelectionAndRangeChecks) {
    UiModel model;
    HitListModel& list = model.HitList();
    // AppendRow returns the new row's index, counting from 0.
    EXPECT_EQ(list.AppendRow(Hit("5")), 0);
    EXPECT_EQ(list.AppendRow(Hit("6")), 1);
    EXPECT_TRUE(list.UpdateRow(1, [](HitRow& hit) { hit.note = "备注"; }));
    // Index 2 is one past the last of two rows: UpdateRow returns false and adds no row, as SetRow
    // does for -1.
    EXPECT_FALSE(list.UpdateRow(2, [](HitRow& hit) { hit.note = "x"; }));
    EXPECT_FALSE(list.SetRow(-1, Hit("7")));
    EXPECT_EQ(list.RowAt(1)->note, "备注");
    EXPECT_EQ(list.RowAt(1)->price, "6");
    EXPECT_FALSE(list.RowAt(5).has_value());
    EXPECT_FALSE(list.Selected().has_value());

    list.SetSelectedRow(1);
    EXPECT_EQ(list.SelectedRow(), 1);
    EXPECT_EQ(list.Selected()->note, "备注");
    list.SetSelectedRow(2);  // out of range: no selection
    EXPECT_EQ(list.SelectedRow(), -1);
    // Selecting a valid row first shows that Clear resets the selection to -1, not only an already
    // empty one.
    list.SetSelectedRow(0);
    list.Clear();
    EXPECT_EQ(list.SelectedRow(), -1);
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_TRUE(list.Rows().empty());
}

TEST(UiModel, ListenersSeeEveryChangeInOrder) {
    UiModel model;
    std::vector<Change> seen;
    // The id from Subscribe is what Unsubscribe takes; once it is gone the SetSearchEnabled change
    // below reaches no one, which is why exactly four changes are expected.
    const int id = model.Subscribe([&](const Change& c) { seen.push_back(c); });
    model.SetStatusText(1, "任务完成");
    const int row = model.ItemList().AppendRow({.index = 1, .shop = "等待获取..."});
    model.ItemList().UpdateRow(row, [](ItemRow& item) { item.shop = "京东自营"; });
    model.AppendEditText(EditField::Log, "line\r\n");
    model.Unsubscribe(id);
    model.SetSearchEnabled(false);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, Change::Kind::StatusText);
    EXPECT_EQ(seen[0].text, "任务完成");
    EXPECT_EQ(seen[1].kind, Change::Kind::RowAppended);
    EXPECT_EQ(seen[1].list, ListId::Items);
    EXPECT_EQ(std::get<ItemRow>(seen[1].row).shop, "等待获取...");
    EXPECT_EQ(seen[2].kind, Change::Kind::RowChanged);
    EXPECT_EQ(seen[2].index, row);
    EXPECT_EQ(std::get<ItemRow>(seen[2].row), (ItemRow{.index = 1, .shop = "京东自营"}));
    EXPECT_EQ(seen[3].kind, Change::Kind::EditAppended);
    EXPECT_EQ(seen[3].field, EditField::Log);
    EXPECT_EQ(model.EditText(EditField::Log), "line\r\n");
}

// Four threads of 250 appends give 1000 rows; the listener must see indices 0 to 999 in order. Its
// vector has no lock, so the test also relies on listener calls never overlapping.
TEST(UiModel, ConcurrentAppendsPublishIndicesInOrder) {
    UiModel model;
    std::vector<int> appended;
    model.Subscribe([&](const Change& c) {
        if (c.kind == Change::Kind::RowAppended)
            appended.push_back(c.index);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 250; ++i)
                model.ItemList().AppendRow({});
        });
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(appended.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(appended[i], i);
}

TEST(UiModel, ARowFilterHidesRowsAndAWiderOneShowsThemAgain) {
    UiModel model;
    HitListModel& list = model.HitList();
    std::vector<Change> shownChanges;
    model.Subscribe([&](const Change& change) {
        if (change.kind == Change::Kind::RowShown)
            shownChanges.push_back(change);
    });
    // Prices 5, 50 and 500 sit in rows 0, 1 and 2.
    for (const char* price : {"5", "50", "500"})
        list.AppendRow(Hit(price));
    const auto below = [](int limit) {
        // std::stoi reads the price, so every row passed to this filter must have a numeric price.
        return [limit](const HitRow& hit) { return std::stoi(hit.price) < limit; };
    };
    // below(10) passes only row 0: rows 1 and 2 are hidden but kept.
    list.SetRowFilter(below(10));
    EXPECT_EQ(list.RowCount(), 3);  // nothing deleted
    EXPECT_EQ(list.ShownRowCount(), 1);
    EXPECT_EQ(list.ShownRows(), (std::vector<HitRow>{list.Rows()[0]}));
    list.SetRowFilter(below(100));
    EXPECT_TRUE(list.RowShown(1));
    EXPECT_FALSE(list.RowShown(2));
    // With below(100) still set, row 2 now priced 60 passes.
    list.SetRow(2, Hit("60"));  // a changed row is tested again
    EXPECT_TRUE(list.RowShown(2));
    // An empty filter shows every row; all are already shown, so no RowShown change follows.
    list.SetRowFilter({});
    EXPECT_EQ(list.ShownRowCount(), 3);
    // Only changes of visibility are told: hide 1, hide 2 / show 1 / show 2 / nothing.
    std::vector<std::pair<int, bool>> told;
    for (const Change& change : shownChanges)
        told.emplace_back(change.index, change.flag);
    EXPECT_EQ(told,
              (std::vector<std::pair<int, bool>>{{1, false}, {2, false}, {1, true}, {2, true}}));
}

TEST(UiModel, SortRowsReordersFromTheFirstRowOnAndMovesSelectionAndVisibility) {
    UiModel model;
    HitListModel& list = model.HitList();
    // Rows 0 to 4 get ranks 9, 40, 7, 15, 7 and names such as "r7-2" (rank 7, row 2).
    for (const int rank : {9, 40, 7, 15, 7}) {
        const int row = list.RowCount();
        list.AppendRow(Hit("1", rank, "r" + std::to_string(rank) + "-" + std::to_string(row)));
    }
    list.SetSelectedRow(3);  // rank 15
    list.SetRowFilter([](const HitRow& hit) { return hit.rank != 40; });
    std::vector<Change> changes;
    model.Subscribe([&](const Change& change) { changes.push_back(change); });

    // Sorting rows 1 to 4 by rank turns 40, 7, 15, 7 into 7 (row 2), 7 (row 4), 15 (row 3), 40
    // (row 1). The selected rank-15 row stays at 3, and the hidden rank-40 row moves from 1 to 4.
    list.SortRows(1, [](const HitRow& a, const HitRow& b) { return a.rank < b.rank; });
    std::vector<std::string> names;
    for (const HitRow& row : list.Rows())
        names.push_back(row.name);
    // Row 0 stays; the rest by rank, equal ranks in their old order.
    EXPECT_EQ(names, (std::vector<std::string>{"r9-0", "r7-2", "r7-4", "r15-3", "r40-1"}));
    EXPECT_EQ(list.SelectedRow(), 3);
    EXPECT_TRUE(list.RowShown(1));
    EXPECT_FALSE(list.RowShown(4));
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(std::any_of(changes.begin(), changes.end(), [](const Change& c) {
        return c.kind == Change::Kind::RowsSorted && c.list == ListId::Hits;
    }));
    for (const Change& change : changes) {
        // Since the sort starts at row 1, no Change may name index 0.
        EXPECT_NE(change.index, 0) << "row 0 is not touched";
        if (change.kind == Change::Kind::RowChanged) {
            // Each RowChanged must carry the row's content after the sort.
            EXPECT_EQ(std::get<HitRow>(change.row), list.Rows()[change.index]);
        }
    }
}

}  // namespace
}  // namespace jdrank::ui

namespace jdrank {
namespace {

TEST(WindowLayout, AnchoredControlsGrowOrMoveWithTheWindow) {
    // This list control's base rectangle is {8, 24, 768, 312}.
    const ControlLayout list = kControls[22];
    ASSERT_EQ(list.name, "超级列表框1");
    struct Case {
        unsigned flags;
        ControlRect rect;
    };
    // The window grows by 100 wide and 50 high. kGrowWidth takes the third value 768 to 868 and
    // kGrowHeight the fourth 312 to 362, while kMoveRight takes the first 8 to 108 and kMoveDown
    // the second 24 to 74. With no flags the rectangle is unchanged.
    const Case cases[] = {
        {0, {8, 24, 768, 312}},
        {anchor::kGrowWidth, {8, 24, 868, 312}},
        {anchor::kGrowWidth | anchor::kGrowHeight, {8, 24, 868, 362}},
        {anchor::kMoveRight, {108, 24, 768, 312}},
        {anchor::kMoveRight | anchor::kMoveDown, {108, 74, 768, 312}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AnchoredRect(list, c.flags, 100, 50), c.rect) << c.flags;
    // Every anchor names a control of its table.
    for (const auto& anchored : kAnchors)
        EXPECT_TRUE(std::any_of(kControls.begin(), kControls.end(), [&](const auto& c) {
            return c.name == anchored.name;
        })) << anchored.name;
    for (const auto& anchored : kHistoryAnchors)
        EXPECT_TRUE(std::any_of(kHistoryControls.begin(), kHistoryControls.end(),
                                [&](const auto& c) { return c.name == anchored.name; }))
            << anchored.name;
}

// The window finds its controls by name: a name used twice would silently lose a control.
TEST(WindowLayout, EveryControlNameIsUsedOnce) {
    std::set<std::string_view> names;
    for (const ControlLayout& control : kControls)
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
    // Every table inserts into the same set, so a name used in two different tables fails as well
    // as one repeated within a table.
    const auto add = [&names](const auto& table) {
        for (const ControlLayout& control : table)
            EXPECT_TRUE(names.insert(control.name).second) << control.name;
    };
    add(kHistoryControls);
    add(kCompetitorControls);
    add(kAlertLogControls);
    add(kScheduleControls);
    add(kAlertControls);
    add(kBrowserControls);
}

}  // namespace
}  // namespace jdrank
