// A search of the demo site shown in the window model: the same rows, cells, colours, log lines,
// status texts and button states the window has always shown.
#include "shell/window_search_listener.h"

#include <gtest/gtest.h>

#include <set>

#include "demosite/demo_catalogue.h"
#include "demosite/demo_site.h"
#include "search/rank_search.h"
#include "search/row_cells.h"

namespace jdrank {
namespace {

using namespace std::chrono_literals;

// Runs a RankSearch against the demo site whose listener writes into a UI model and a row
// colouring, and records every model change.
class WindowSearchListenerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(site.Start());
        // Changes arrive on the search's thread, so the list is guarded by changesMutex, and
        // Changes copies it under the same lock.
        model.Subscribe([this](const ui::Change& change) {
            std::lock_guard lock(changesMutex);
            changes.push_back(change);
        });
    }
    void Search(const std::string& keyword, const std::string& shop, int pages) {
        ASSERT_TRUE(engine.Start({.keyword = keyword,
                                  .wantedShop = shop,
                                  .pages = pages,
                                  .hosts = {site.Host(), site.Host()}}));
        // An ASSERT inside this helper returns only from Search, so the calling test carries on
        // after a failure here.
        ASSERT_TRUE(engine.WaitDone(60s));
    }
    std::vector<ui::Change> Changes(ui::Change::Kind kind) {
        std::lock_guard lock(changesMutex);
        std::vector<ui::Change> found;
        for (const ui::Change& change : changes)
            if (change.kind == kind)
                found.push_back(change);
        return found;
    }

    demo::DemoSite site;
    ui::UiModel model;
    RowColouring colours;
    WindowSearchListener listener{model, colours};
    RankSearch engine{&listener};
    std::mutex changesMutex;
    std::vector<ui::Change> changes;
};

TEST_F(WindowSearchListenerTest, HitsGetTheirRowNoteLogLineAndHighlight) {
    Search("苹果6s", std::string(demo::kDemoShop), 2);
    const auto items = model.ItemList().Rows();
    // Two pages of 60 items each.
    ASSERT_EQ(items.size(), 120u);
    std::set<Cells> expectedHits;
    std::set<std::string> expectedLog;
    for (const ItemRow& item : items) {
        const Cells row = ItemCells(item);
        if (item.shop != demo::kDemoShop)
            continue;
        // Items past index 60 came from page 2; for example, index 61 gives "2".
        const std::string page = item.index > 60 ? "2" : "1";
        // A hit's cells take the item's columns 1 to 5 first, then rank 0, the page-and-position
        // text, an empty cell, rank 0 again, the keyword and the search's start time.
        expectedHits.insert({row[1], row[2], row[3], row[4], row[5], row[0],
                             page + "页,位置:" + row[6], "", row[0], "苹果6s",
                             TimeCell(engine.Result().startedAt)});
        expectedLog.insert("在第 " + page + " 页，位置：" + row[6] + " 找到:" + row[4] + "(" +
                           row[4] + ") 排名:" + row[0] + " 自然排名:" + row[0]);
    }
    ASSERT_FALSE(expectedHits.empty());

    std::set<Cells> hits;
    const auto hitRows = model.HitList().Rows();
    // The first hit cell is the running number from 1. The rest are compared as a set, so order is
    // not checked here.
    for (std::size_t h = 0; h < hitRows.size(); ++h) {
        const Cells cells = HitCells(hitRows[h]);
        EXPECT_EQ(cells[0], std::to_string(h + 1));
        hits.insert(Cells(cells.begin() + 1, cells.end()));
    }
    EXPECT_EQ(hits, expectedHits);

    std::set<std::string> log;
    const std::string text = model.EditText(ui::EditField::Log);
    // Walks the log one CRLF-ended line at a time; 6 is the byte length of the two-character UTF-8
    // prefix that marks a hit line. A last line without CRLF is not read.
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2) {
        if (text.compare(start, 6, "在第") == 0)
            log.insert(text.substr(start, end - start));
    }
    EXPECT_EQ(log, expectedLog);

    for (int row = 0; row < static_cast<int>(items.size()); ++row) {
        const bool hit = items[row].shop == demo::kDemoShop;
        for (int column = 0; column < item_column::kCount; ++column) {
            const auto paint = colours.PaintFor(model.ItemList(), row, column);
            ASSERT_TRUE(paint.has_value());
            // Every cell has a paint, and only columns 1 to 5 of hit rows get background 0x0000FF.
            EXPECT_EQ(paint->back == 0x0000FF, hit && column >= 1 && column <= 5)
                << row << "," << column;
        }
    }
    EXPECT_TRUE(model.StatusText(1).starts_with("任务完成")) << model.StatusText(1);
    EXPECT_TRUE(model.SearchEnabled());
}

TEST_F(WindowSearchListenerTest, SecondSearchKeepsHitsAndLogAndEmptiesTheItems) {
    Search("苹果6s", std::string(demo::kDemoShop), 1);
    const auto hits = model.HitList().Rows();
    const std::string log = model.EditText(ui::EditField::Log);
    ASSERT_FALSE(hits.empty());
    Search("充电宝", "没有这家店", 1);
    // The second search finds no hits, so the hit list stays exactly as it was.
    EXPECT_EQ(model.HitList().Rows(), hits);
    EXPECT_TRUE(
        model.EditText(ui::EditField::Log).starts_with(log));  // the new summary line follows
    // Each search clears the item list once, hence two.
    EXPECT_EQ(Changes(ui::Change::Kind::ListCleared).size(), 2u);
    EXPECT_EQ(model.ItemList().RowCount(), 60);
    // Row 0 gets no paint after a search without hits, so the first search's colours do not carry
    // over.
    EXPECT_FALSE(colours.PaintFor(model.ItemList(), 0, 1).has_value());
}

TEST_F(WindowSearchListenerTest, RowsAreListedWithTheWaitingShopBeforeTheirLookup) {
    Search("苹果6s", "没有这家店", 1);
    std::vector<std::string> firstShopTexts;
    // Appends are gathered before changes, so the first entry is the row as first listed and the
    // second is its update.
    for (const auto kind : {ui::Change::Kind::RowAppended, ui::Change::Kind::RowChanged}) {
        for (const ui::Change& change : Changes(kind)) {
            if (change.list == ui::ListId::Items && change.index == 0)
                firstShopTexts.push_back(std::get<ItemRow>(change.row).shop);
        }
    }
    ASSERT_EQ(firstShopTexts.size(), 2u);
    // The placeholder shop shown until the row's lookup ends.
    EXPECT_EQ(firstShopTexts[0], "等待获取...");
    EXPECT_EQ(firstShopTexts[1], model.ItemList().RowAt(0)->shop);
    EXPECT_NE(firstShopTexts[1], "等待获取...");
}

// Hits are listed as their lookups end; when the search ends, its own hits stand in rank order,
// numbered on from the hits of earlier searches, which keep their place.
TEST_F(WindowSearchListenerTest, AFinishedSearchsHitsStandInRankOrder) {
    // A row from an earlier search, with its index left at 0, which must stay first and
    // unnumbered.
    model.HitList().AppendRow({.rank = 999});
    Search("苹果6s", std::string(demo::kDemoShop), 3);
    const auto rows = model.HitList().Rows();
    ASSERT_GT(rows.size(), 3u);
    EXPECT_EQ(rows[0].rank, 999);
    EXPECT_EQ(rows[0].index, 0);
    for (std::size_t row = 1; row < rows.size(); ++row) {
        // New hits are numbered on from 2, after the one earlier row.
        EXPECT_EQ(rows[row].index, static_cast<int>(row + 1));
        if (row > 1) {
            // Ranks rise strictly among this search's rows; starting at row 2 leaves the 999 row
            // out.
            EXPECT_LT(rows[row - 1].rank, rows[row].rank);
        }
    }
    std::vector<int> ranks;
    for (const HitRow& hit : engine.Result().hits)
        ranks.push_back(hit.rank);
    std::vector<int> listed;
    for (std::size_t row = 1; row < rows.size(); ++row)
        listed.push_back(rows[row].rank);
    // The listed order equals the order of the engine's own hits.
    EXPECT_EQ(listed, ranks);
}

TEST(WindowSearchListenerBatch, AFinishedSearchOfABatchLeavesTheSearchButtonDisabled) {
    demo::DemoSite site;
    ASSERT_TRUE(site.Start());
    for (const bool batch : {true, false}) {
        ui::UiModel model;
        RowColouring colours;
        // The third argument reports whether a batch is running; with a batch the button stays
        // disabled after the search, otherwise it is enabled.
        WindowSearchListener listener{model, colours, [batch] { return batch; }};
        RankSearch engine{&listener};
        // Disabled first, so an enabled button can only come from the listener.
        model.SetSearchEnabled(false);
        ASSERT_TRUE(engine.Start({.keyword = "苹果6s",
                                  .wantedShop = "没有这家店",
                                  .pages = 1,
                                  .hosts = {site.Host(), site.Host()}}));
        ASSERT_TRUE(engine.WaitDone(60s));
        EXPECT_EQ(model.SearchEnabled(), !batch);
    }
}

}  // namespace
}  // namespace jdrank
