#include "shell/ui_model.h"

#include "shell/history_tab_layout.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace jdrank::ui {
namespace {

TEST(UiModel, StartsWithThePresets) {
    UiModel model;
    EXPECT_EQ(model.EditText("编辑框1"), "苹果6s");
    EXPECT_EQ(model.EditText("编辑框2"), "Qarvo数码专营店");
    EXPECT_EQ(model.EditText("编辑框3"), "10");
    EXPECT_EQ(model.EditText("编辑框4"), "");
    EXPECT_EQ(model.EditText("编辑框5"), "100");
    EXPECT_EQ(model.EditText("编辑框6"), "200");
    EXPECT_EQ(model.EditText("编辑框7"), "");
    EXPECT_TRUE(model.Checked());
    EXPECT_TRUE(model.SearchEnabled());
    EXPECT_EQ(model.StatusText(0), "状态：");
    EXPECT_EQ(model.StatusText(1), "--");
}

TEST(UiModel, ListRowsCellsSelectionAndRangeChecks) {
    UiModel model;
    ListModel& list = model.HitList();
    EXPECT_EQ(list.AppendRow(), 0);
    EXPECT_EQ(list.AppendRow(), 1);
    EXPECT_TRUE(list.SetCell(1, 7, "备注"));
    EXPECT_FALSE(list.SetCell(2, 0, "x"));
    EXPECT_FALSE(list.SetCell(0, hit_column::kCount, "x"));
    EXPECT_EQ(list.Cell(1, 7), "备注");
    EXPECT_EQ(list.Cell(5, 0), "");

    list.SetSelectedRow(1);
    EXPECT_TRUE(list.DeleteRow(0));
    EXPECT_EQ(list.SelectedRow(), 0);  // the selection follows its row
    EXPECT_EQ(list.Cell(0, 7), "备注");
    EXPECT_TRUE(list.DeleteRow(0));
    EXPECT_EQ(list.SelectedRow(), -1);
    EXPECT_FALSE(list.DeleteRow(0));
}

TEST(UiModel, ListenersSeeEveryChangeInOrder) {
    UiModel model;
    std::vector<Change> seen;
    const int id = model.Subscribe([&](const Change& c) { seen.push_back(c); });
    model.SetStatusText(1, "任务完成");
    const int row = model.ItemList().AppendRow();
    model.ItemList().SetCell(row, 4, "京东自营");
    model.AppendEditText("编辑框4", "line\r\n");
    model.Unsubscribe(id);
    model.SetSearchEnabled(false);

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, Change::Kind::StatusText);
    EXPECT_EQ(seen[0].text, "任务完成");
    EXPECT_EQ(seen[1].kind, Change::Kind::RowAppended);
    EXPECT_EQ(seen[2].kind, Change::Kind::CellSet);
    EXPECT_EQ(seen[2].column, 4);
    EXPECT_EQ(seen[3].kind, Change::Kind::EditAppended);
    EXPECT_EQ(model.EditText("编辑框4"), "line\r\n");
}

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
                model.ItemList().AppendRow();
        });
    for (auto& t : threads)
        t.join();
    ASSERT_EQ(appended.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(appended[i], i);
}

}  // namespace
}  // namespace jdrank::ui

namespace jdrank {
namespace {

// The window finds its controls by name: a name used twice would silently lose a control.
TEST(WindowLayout, EveryControlNameIsUsedOnce) {
    std::set<std::string_view> names;
    for (const ControlLayout& control : kControls)
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
    for (const ControlLayout& control : kHistoryControls)
        EXPECT_TRUE(names.insert(control.name).second) << control.name;
}

}  // namespace
}  // namespace jdrank
