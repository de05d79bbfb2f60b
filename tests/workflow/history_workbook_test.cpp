/*
 * Tests the export of recorded runs as a worksheet and as an .xlsx file. The fixture stores two
 * runs of one keyword and shop a day apart, the first with an ad hit and an organic hit and the
 * second with none. HistorySheet turns them into a header and rows of typed cells, and
 * WriteHistoryXlsx writes them to a file that the tests unpack with ZipEntries and search as text.
 */
#include "workflow/history_workbook.h"

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "support/temp_dir.h"
#include "zip_entries.h"

namespace jdrank::workflow {
namespace {

// A run asking for 2 pages that ends 1000 ms after at, with a single page record and the given
// items.
history::RunRecord PairRun(history::UnixMs at, bool complete,
                           std::vector<history::ItemRecord> items) {
    return {.startedAt = at,
            .finishedAt = at + 1000,
            .keyword = "苹果6s",
            .shop = "Qarvo数码专营店",
            .pagesAsked = 2,
            .complete = complete,
            .pages = {{1, "ok", "", 1, 60}},
            .items = std::move(items)};
}

class HistoryWorkbookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto opened = history::HistoryStore::Open((dir_ / "h.sqlite").string());
        ASSERT_TRUE(opened) << opened.error();
        store_.emplace(std::move(opened.value()));
        // The ad hit has rank 3 and no organic rank; the organic hit below has rank 7 and organic
        // rank 5.
        const history::ItemRecord ad{.rank = 3,
                                     .page = 1,
                                     .position = 3,
                                     .ad = true,
                                     .hit = true,
                                     .shop = "Qarvo数码专营店",
                                     .price = "99.00",
                                     .name = "广告款",
                                     .link = "100003.html"};
        const history::ItemRecord organic{.rank = 7,
                                          .page = 1,
                                          .position = 7,
                                          .organicRank = 5,
                                          .hit = true,
                                          .shop = "Qarvo数码专营店",
                                          .price = "120.5",
                                          .name = "自然款",
                                          .link = "100007.html"};
        // The second run starts 86400000 ms (one day) after the first and has no items.
        ASSERT_TRUE(store_->Record(PairRun(1714526400000, true, {ad, organic})));
        ASSERT_TRUE(store_->Record(PairRun(1714612800000, true, {})));
    }

    // Declared before store_, so it is destroyed after it: the store is closed before the folder
    // holding its file is removed.
    test::TempDir dir_;
    std::optional<history::HistoryStore> store_;
};

// One row per hit, a run without a hit on a row of its own; ranks and prices are numbers and the
// address is the whole item page address.
TEST_F(HistoryWorkbookTest, RowsPerHitWithNumbersAndFullAddresses) {
    const auto sheet = HistorySheet(*store_, {}, "item.jd.com");
    ASSERT_TRUE(sheet) << sheet.error();
    EXPECT_EQ(sheet->header,
              (std::vector<std::string>{"时间", "关键词", "店铺", "排名", "自然排名", "广告",
                                        "价格", "商品名称", "商品地址", "页数", "完整", "来源"}));
    // Two rows for the first run's two hits, then one for the hitless second run, in that order.
    ASSERT_EQ(sheet->rows.size(), 3u);
    using platform::XlsxCell;
    const auto& first = sheet->rows[0];
    ASSERT_EQ(first.size(), sheet->header.size());
    EXPECT_EQ(first[1], XlsxCell(std::string("苹果6s")));
    // Rank and price are numeric cells ("99.00" becomes 99.0); the ad has an empty organic-rank
    // cell and a text marker in the ad column.
    EXPECT_EQ(first[3], XlsxCell(3.0));
    EXPECT_EQ(first[4], XlsxCell());
    EXPECT_EQ(first[5], XlsxCell(std::string("是")));
    EXPECT_EQ(first[6], XlsxCell(99.0));
    EXPECT_EQ(first[8], XlsxCell(std::string("https://item.jd.com/100003.html")));
    // The organic hit carries organic rank 5, and its price "120.5" becomes 120.5.
    EXPECT_EQ(sheet->rows[1][4], XlsxCell(5.0));
    EXPECT_EQ(sheet->rows[1][6], XlsxCell(120.5));
    // A hitless run still fills every column, with an empty rank and a marker text in place of the
    // item name.
    const auto& empty = sheet->rows[2];
    ASSERT_EQ(empty.size(), sheet->header.size());
    EXPECT_EQ(empty[3], XlsxCell());
    EXPECT_EQ(empty[7], XlsxCell(std::string("未上榜")));
}

// The file is a workbook Excel opens: its sheet holds the Chinese headers and the numbers.
TEST_F(HistoryWorkbookTest, TheFileIsAWorkbookWithChineseHeaders) {
    // A non-ASCII file name, used as given.
    const auto file = dir_ / "历史.xlsx";
    const auto written = WriteHistoryXlsx(*store_, {}, "item.jd.com", file);
    ASSERT_TRUE(written) << written.error();
    // The file is unpacked through its central directory; the shared strings and the sheet are
    // then searched as XML text.
    const auto entries = test::ZipEntries(test::ReadFileBytes(file));
    ASSERT_TRUE(entries.contains("xl/workbook.xml"));
    EXPECT_NE(entries.at("xl/workbook.xml").find("name=\"历史\""), std::string::npos);
    const std::string& strings = entries.at("xl/sharedStrings.xml");
    for (const char* text : {"时间", "关键词", "排名", "自然排名", "广告", "价格", "商品地址",
                             "https://item.jd.com/100007.html"})
        EXPECT_NE(strings.find(text), std::string::npos) << text;
    // Numbers are written as cell values, not as shared strings.
    EXPECT_NE(entries.at("xl/worksheets/sheet1.xml").find("<v>120.5</v>"), std::string::npos);
    // No temporary file is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace jdrank::workflow
