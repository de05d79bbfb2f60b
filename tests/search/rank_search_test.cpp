#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

#include "demo_search_fixture.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;

class RankSearchTest : public DemoSearchTest {
  protected:
    std::vector<std::string> StatusTexts() {
        std::lock_guard lock(changesMutex);
        std::vector<std::string> texts;
        for (const ui::Change& change : changes)
            if (change.kind == ui::Change::Kind::StatusText && change.index == 1)
                texts.push_back(change.text);
        return texts;
    }
    void Record() {
        model.Subscribe([this](const ui::Change& change) {
            std::lock_guard lock(changesMutex);
            changes.push_back(change);
        });
    }
    std::mutex changesMutex;
    std::vector<ui::Change> changes;
};

TEST_F(RankSearchTest, RowsCarryOverallIndexAndPagePosition) {
    Search("苹果6s", "没有这家店", "2");
    const Rows rows = model.ItemList().Rows();
    EXPECT_EQ(rows, ExpectedItemRows("苹果6s", 2));
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows[60][0], "61");
    EXPECT_EQ(rows[60][6], "1");
    EXPECT_EQ(model.HitList().RowCount(), 0);
    EXPECT_EQ(model.StatusText(1), "任务完成");
    EXPECT_TRUE(model.SearchEnabled());
}

TEST_F(RankSearchTest, HitsGetTheirRowNoteLogLineAndHighlight) {
    Search("苹果6s", std::string(demo::kDemoShop), "2");
    const Rows items = ExpectedItemRows("苹果6s", 2);
    std::set<Rows::value_type> expectedHits;
    std::set<std::string> expectedLog;
    for (const auto& row : items) {
        if (row[4] != demo::kDemoShop)
            continue;
        const std::string page = std::stoi(row[0]) > 60 ? "2" : "1";
        expectedHits.insert(
            {row[1], row[2], row[3], row[4], row[5], row[0], page + "页,位置:" + row[6]});
        expectedLog.insert("在第 " + page + " 页，位置：" + row[6] + " 找到:" + row[4] + "(" +
                           row[4] + ") 排名:" + row[0]);
    }
    ASSERT_FALSE(expectedHits.empty());

    std::set<Rows::value_type> hits;
    const Rows hitRows = model.HitList().Rows();
    for (std::size_t h = 0; h < hitRows.size(); ++h) {
        EXPECT_EQ(hitRows[h][0], std::to_string(h + 1));
        hits.insert(Rows::value_type(hitRows[h].begin() + 1, hitRows[h].end()));
    }
    EXPECT_EQ(hits, expectedHits);

    std::set<std::string> log;
    const std::string text = model.EditText("编辑框4");
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        log.insert(text.substr(start, end - start));
    EXPECT_EQ(log, expectedLog);

    for (int row = 0; row < static_cast<int>(items.size()); ++row) {
        const bool hit = items[row][4] == demo::kDemoShop;
        for (int column = 0; column < 7; ++column) {
            const auto paint = colours.PaintFor(model.ItemList(), row, column);
            ASSERT_TRUE(paint.has_value());
            const bool red = paint->back == 0x0000FF;
            EXPECT_EQ(red, hit && column >= 1 && column <= 5) << row << "," << column;
        }
    }
}

struct WantedCase {
    std::string wanted;
    std::set<std::string> shopsHit;
};

TEST_F(RankSearchTest, WantedNameIsACaseSensitiveSubstringAndEmptyMatchesNothing) {
    const WantedCase cases[] = {
        {"数码", {"Qarvo数码专营店", "北辰数码官方旗舰店"}},
        {"qarvo数码专营店", {}},
        {"自营", {"京东自营"}},
        {"", {}},
    };
    for (const WantedCase& c : cases) {
        SCOPED_TRACE(c.wanted);
        Search("苹果6s", c.wanted, "1");
        std::set<std::string> shops;
        for (const auto& row : model.HitList().Rows())
            shops.insert(row[4]);
        EXPECT_EQ(shops, c.shopsHit);
        while (model.HitList().RowCount() > 0)
            model.HitList().DeleteRow(0);
    }
}

TEST_F(RankSearchTest, PageThreeIsRequestedAsHalfPagesFiveAndSix) {
    Search("苹果6s", "没有这家店", "3");
    std::vector<std::string> expected;
    for (int half = 1; half <= 6; ++half)
        expected.push_back(demo::DemoSite::SearchAddress("苹果6s", half));
    EXPECT_EQ(SearchRequests(), expected);
}

TEST_F(RankSearchTest, HalfPageWithoutMarkerIsRequestedFiveTimes) {
    Record();
    const std::string first = demo::DemoSite::SearchAddress("苹果6s", 1);
    const std::string second = demo::DemoSite::SearchAddress("苹果6s", 2);
    site.OmitMarkerFirst(first, 100);
    Search("苹果6s", "没有这家店", "1");
    EXPECT_EQ(site.RequestCount(first), 5);
    EXPECT_EQ(site.RequestCount(second), 1);
    const Rows rows = model.ItemList().Rows();
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows[0][1], demo::HalfPageProducts("苹果6s", 2)[0].name);
    EXPECT_EQ(rows[0][6], "1");
    EXPECT_EQ(StatusTexts(),
              (std::vector<std::string>{"正在获取第 1 页数据...",
                                        "成功获取第 1 页数据,正在分析数据...", "任务完成"}));
}

TEST_F(RankSearchTest, PageWhoseHalvesBothFailYieldsNoRows) {
    Record();
    site.FailFirst(demo::DemoSite::SearchAddress("苹果6s", 1), 100);
    site.FailFirst(demo::DemoSite::SearchAddress("苹果6s", 2), 100);
    Search("苹果6s", "没有这家店", "1");
    EXPECT_EQ(SearchRequests().size(), 10u);
    EXPECT_EQ(model.ItemList().RowCount(), 0);
    EXPECT_EQ(StatusTexts(), (std::vector<std::string>{"正在获取第 1 页数据...",
                                                       "获取第 1 页数据,失败。", "任务完成"}));
}

TEST_F(RankSearchTest, ItemPageIsRequestedAtMostFourTimes) {
    const auto products = demo::HalfPageProducts("苹果6s", 1);
    const std::string failing = demo::DemoSite::ItemAddress(products[0].id);
    const std::string late = demo::DemoSite::ItemAddress(products[1].id);
    const std::string prompt = demo::DemoSite::ItemAddress(products[2].id);
    site.FailFirst(failing, 100);
    site.OmitMarkerFirst(late, 3);
    Search("苹果6s", "没有这家店", "1");
    EXPECT_EQ(site.RequestCount(failing), 4);
    EXPECT_EQ(site.RequestCount(late), 4);
    EXPECT_EQ(site.RequestCount(prompt), 1);
    EXPECT_EQ(model.ItemList().Cell(0, 4), "未知名称");
    EXPECT_EQ(model.ItemList().Cell(1, 4), ExpectedItemRows("苹果6s", 1)[1][4]);
}

TEST_F(RankSearchTest, StopAtFirstHitRequestsNoFurtherPage) {
    const Rows items = ExpectedItemRows("苹果6s", 1);
    ASSERT_TRUE(std::any_of(items.begin(), items.end(),
                            [](const auto& row) { return row[4] == demo::kDemoShop; }));
    // Hold the job after page 1 until a lookup has recorded its hit.
    engine.SetPageScannedHook([this](int) {
        for (int i = 0; i < 2000 && model.HitList().RowCount() == 0; ++i)
            std::this_thread::sleep_for(5ms);
    });
    Search("苹果6s", std::string(demo::kDemoShop), "3", true);
    EXPECT_EQ(SearchRequests().size(), 2u);
    EXPECT_EQ(engine.PagesScanned(), 1);
    EXPECT_GE(model.HitList().RowCount(), 1);
}

TEST_F(RankSearchTest, WithoutStopEveryPageIsScannedWhateverIsFound) {
    Search("苹果6s", std::string(demo::kDemoShop), "3", false);
    EXPECT_EQ(SearchRequests().size(), 6u);
    EXPECT_EQ(engine.PagesScanned(), 3);
}

TEST_F(RankSearchTest, PageCountsWithoutAPositiveNumberRequestNothing) {
    for (const std::string pages : {"0", "", "abc", "-3"}) {
        SCOPED_TRACE(pages);
        model.ItemList().SetCell(model.ItemList().AppendRow(), 1, "上次的商品");
        model.SetStatusText(1, "--");
        Search("苹果6s", "Qarvo", pages);
        EXPECT_TRUE(site.Requests().empty());
        EXPECT_EQ(model.ItemList().RowCount(), 0);
        EXPECT_EQ(model.StatusText(1), "任务完成");
        EXPECT_TRUE(model.SearchEnabled());
    }
}

TEST_F(RankSearchTest, SecondSearchKeepsHitsAndLogAndEmptiesTheItems) {
    Search("苹果6s", std::string(demo::kDemoShop), "1");
    const Rows hits = model.HitList().Rows();
    const std::string log = model.EditText("编辑框4");
    ASSERT_FALSE(hits.empty());
    Search("充电宝", "没有这家店", "1");
    EXPECT_EQ(model.ItemList().Rows(), ExpectedItemRows("充电宝", 1));
    EXPECT_EQ(model.HitList().Rows(), hits);
    EXPECT_EQ(model.EditText("编辑框4"), log);
    EXPECT_FALSE(colours.PaintFor(model.ItemList(), 0, 1).has_value());
}

TEST_F(RankSearchTest, ClickDisablesTheButtonSavesTheBoxesAndIsRefusedWhileRunning) {
    Record();
    int saves = 0;
    engine.SetSaveEditBoxes([&] { ++saves; });
    site.SetLatency(50ms);
    Enter("苹果6s", "没有这家店", "1", false);
    ASSERT_TRUE(engine.StartRankSearch());
    EXPECT_FALSE(engine.StartRankSearch());
    ASSERT_TRUE(engine.WaitLookupsDone(60s));
    EXPECT_EQ(saves, 1);
    std::vector<bool> enabled;
    std::lock_guard lock(changesMutex);
    for (const ui::Change& change : changes)
        if (change.kind == ui::Change::Kind::SearchEnabled)
            enabled.push_back(change.flag);
    EXPECT_EQ(enabled, (std::vector<bool>{false, true}));
}

TEST_F(RankSearchTest, ShopAndStopBoxAreFixedAtTheClick) {
    site.SetLatency(20ms);
    Enter("苹果6s", std::string(demo::kDemoShop), "2", false);
    ASSERT_TRUE(engine.StartRankSearch());
    model.SetEditText("编辑框2", "没有这家店");
    model.SetChecked(true);
    ASSERT_TRUE(engine.WaitLookupsDone(60s));
    EXPECT_EQ(SearchRequests().size(), 4u);
    const Rows hits = model.HitList().Rows();
    ASSERT_FALSE(hits.empty());
    for (const auto& hit : hits)
        EXPECT_EQ(hit[4], demo::kDemoShop);
}

TEST_F(RankSearchTest, EveryMarkupVariantListsThePageAndItsShops) {
    for (demo::DemoMarkup markup : demo::kAllMarkups) {
        SCOPED_TRACE(std::string(demo::MarkupName(markup)));
        site.SetMarkup(markup);
        Search("苹果6s", "没有这家店", "1");
        EXPECT_EQ(model.ItemList().Rows(), ExpectedItemRows("苹果6s", 1));
    }
}

}  // namespace
}  // namespace jdrank::test
