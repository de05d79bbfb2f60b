/*
 * Checks how a watched pair and its latest run become table cells and a label, and how a run's
 * time is shown. WatchCells yields the pair's three cells (keyword, shop, number) followed by
 * eight run cells: best rank, change, best organic rank, organic change, time, complete flag,
 * region and worker. The change texts are taken from WatchStatus as given, so each case supplies
 * them directly. The pair's optional region, shop id and SKU appear in a bracketed suffix of the
 * label and shop cell.
 */
#include "history/watch_rows.h"

#include <gtest/gtest.h>

#include "history/iso_time.h"

namespace jdrank::history {
namespace {

// One row's expectations: the optional latest run, the change texts handed to WatchStatus, and the
// eight run cells expected after the pair's own three.
struct WatchCellsCase {
    const char* what;
    std::optional<RunSummary> latest;
    std::string change, organicChange;
    std::vector<std::string> runCells;  // best rank .. worker
};

TEST(WatchRowsTest, CellsOfThePairAndItsLatestRun) {
    // The 123 ms tail is below the minute the display shows. The expected time cell comes from
    // DisplayTime itself, so the case holds in any local time zone.
    const UnixMs at = 1714526400123;
    const std::string time = DisplayTime(at);
    // Without a run, every run cell is empty. A complete run with no rank leaves both rank cells
    // empty but still shows the change texts. An incomplete run shows its time and 否, and its
    // empty changes stay empty.
    const WatchCellsCase cases[] = {
        {"never run", std::nullopt, "", "", {"", "", "", "", "", "", "", ""}},
        {"complete with a hit",
         RunSummary{.startedAt = at,
                    .complete = true,
                    .bestRank = 4,
                    .bestOrganicRank = 3,
                    .region = "19-1601-3633-0",
                    .worker = "机器甲:/profile"},
         "↑3",
         "新",
         {"4", "↑3", "3", "新", time, "是", "19-1601-3633-0", "机器甲:/profile"}},
        {"complete without a hit",
         RunSummary{.startedAt = at, .complete = true},
         "未上榜",
         "未上榜",
         {"", "未上榜", "", "未上榜", time, "是", "", ""}},
        {"incomplete", RunSummary{.startedAt = at}, "", "", {"", "", "", "", time, "否", "", ""}},
    };
    for (const auto& c : cases) {
        // The comma in the shop name must reach its cell unchanged, and the number 3 becomes the
        // third cell "3".
        const WatchStatus status{.entry = {.id = 7, .pair = {"手机", "店, A", 3}},
                                 .latest = c.latest,
                                 .change = c.change,
                                 .organicChange = c.organicChange};
        std::vector<std::string> expected = {"手机", "店, A", "3"};
        expected.insert(expected.end(), c.runCells.begin(), c.runCells.end());
        EXPECT_EQ(WatchCells(status), expected) << c.what;
    }
}

// A pair's own region, shop id and SKU show in its label and cells; its own region stands in the
// region column whether it has run or not.
TEST(WatchRowsTest, APairsOwnRegionShopIdAndSkuAreShown) {
    // Fields after the number are region, shop id and SKU, in that order, as the expected label
    // shows.
    const WatchPair own{"手机", "店", 3, "19-1601-3633-0", "1001", "100012"};
    EXPECT_EQ(PairLabel(own), "手机 / 店（配送地区 19-1601-3633-0，店铺ID 1001，SKU 100012）");
    // Empty region and shop id are left out of the bracket. With all three empty, the next line
    // shows no bracket at all.
    EXPECT_EQ(PairLabel({"手机", "店", 3, "", "", "100012"}), "手机 / 店（SKU 100012）");
    EXPECT_EQ(PairLabel({"手机", "店", 3}), "手机 / 店");
    const WatchStatus never{.entry = {.id = 1, .pair = own}};
    const auto cells = WatchCells(never);
    // The shop cell carries shop id and SKU but not the region, which has a column of its own.
    EXPECT_EQ(cells[watch_column::kShop], "店（店铺ID 1001，SKU 100012）");
    EXPECT_EQ(cells[watch_column::kRegion], "19-1601-3633-0");
    // This pair has no region of its own, so the region cell falls back to the run's region.
    const WatchStatus ran{.entry = {.id = 1, .pair = {"手机", "店", 3}},
                          .latest = RunSummary{.region = "1-72-2799-0"}};
    EXPECT_EQ(WatchCells(ran)[watch_column::kRegion], "1-72-2799-0");
}

TEST(WatchRowsTest, DisplayTimeIsTheLocalDayAndTimeToTheMinute) {
    const UnixMs at = 1714526400123;
    const std::string iso = IsoTime(at);  // "2024-05-01T09:20:00+08:00" in Beijing
    // Characters 5–9 of the ISO text are month-day and 11–15 are hour:minute, e.g. "05-01 09:20".
    EXPECT_EQ(DisplayTime(at), iso.substr(5, 5) + " " + iso.substr(11, 5));
}

}  // namespace
}  // namespace jdrank::history
