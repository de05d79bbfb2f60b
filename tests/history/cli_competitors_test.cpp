/*
 * Tests the competitors report read from a SQLite history. The fixture writes runs into a
 * temporary history file through HistoryStore, then runs the command line through RunCli and keeps
 * its stdout and stderr for the checks. The cases cover CSV and JSON of the latest complete run, a
 * change measured only against the previous complete run of the same region, and usage errors and
 * a missing history file.
 */
#include "cli_competitors.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "cli_run.h"
#include "history/history_store.h"
#include "support/temp_dir.h"

namespace jdrank::cli {
namespace {

// Ranks 1 and 2 are on page 1 and later ranks on page 2; ads have no organic rank; the shop id is
// "7" followed by the rank, so rank 1 gives "71"; only "我的店" is a hit.
history::ItemRecord Item(int rank, std::string shop, bool ad = false) {
    return {.rank = rank,
            .page = rank <= 2 ? 1 : 2,
            .position = rank,
            .organicRank = ad ? std::nullopt : std::optional(rank),
            .ad = ad,
            .hit = shop == "我的店",
            .shop = shop,
            .shopId = "7" + std::to_string(rank),
            .shopStatus = "ok"};
}

class CliCompetitorsTest : public ::testing::Test {
  protected:
    std::string Db() const { return (dir_ / "history.sqlite").string(); }

    // Opens the store afresh for each run and records keyword 手机 for shop 我的店 with 2 pages asked.
    void Record(history::UnixMs at, bool complete, std::vector<history::ItemRecord> items,
                const std::string& region = "") {
        auto store = history::HistoryStore::Open(Db());
        ASSERT_TRUE(store.ok());
        ASSERT_TRUE(store
                        ->Record({.startedAt = at,
                                  .keyword = "手机",
                                  .shop = "我的店",
                                  .pagesAsked = 2,
                                  .complete = complete,
                                  .region = region,
                                  .items = std::move(items)})
                        .ok());
    }

    int Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int status = RunCli(args, out, err, false);
        out_ = out.str();
        err_ = err.str();
        return status;
    }

    test::TempDir dir_;
    std::string out_, err_;
};

// The incomplete run at 3000 is skipped, so the report shows the run at 2000 against the one at
// 1000: "甲, 乙" is best at 1 (an ad) and organic 2, up 1 from rank 2; 我的店 falls from 1 to 3 (↓2)
// and is starred as the wanted shop.
TEST_F(CliCompetitorsTest, CsvAndJsonOfTheLatestCompleteRun) {
    Record(1000, true, {Item(1, "我的店"), Item(2, "甲, 乙")});
    Record(2000, true, {Item(1, "甲, 乙", true), Item(2, "甲, 乙"), Item(3, "我的店")});
    Record(3000, false, {});
    ASSERT_EQ(Run({"--competitors", "--keyword", "手机", "--db", Db()}), 0) << err_;
    EXPECT_EQ(out_,
              "shop,shopId,bestRank,bestOrganicRank,page1,products,ads,change\n"
              "\"甲, 乙\",71,1,2,2,2,1,↑1\n"
              "*我的店,73,3,3,0,1,0,↓2\n");

    ASSERT_EQ(Run({"--competitors", "--keyword", "手机", "--db", Db(), "--json"}), 0) << err_;
    const auto document = nlohmann::json::parse(out_);
    ASSERT_EQ(document["shops"].size(), 2u);
    EXPECT_EQ(document["shops"][1]["shop"], "我的店");
    EXPECT_EQ(document["shops"][1]["wanted"], true);
    EXPECT_EQ(document["shops"][0]["bestRank"], 1);
    EXPECT_EQ(document["shops"][0]["ads"], 1);
    EXPECT_EQ(document["run"]["shop"], "我的店");
    EXPECT_FALSE(document["previous"].is_null());
}

// The change is taken against the previous complete run of the latest run's region; --region
// chooses the region.
TEST_F(CliCompetitorsTest, TheChangeIsAgainstTheSameRegionsPreviousRun) {
    // The runs at 1000 and 3000 share a region; the run at 2000 is elsewhere and cannot be the
    // previous run of the latest.
    Record(1000, true, {Item(1, "我的店"), Item(2, "甲")}, "1-72-2799-0");
    Record(2000, true, {Item(1, "甲"), Item(2, "我的店")}, "19-1601-3633-0");
    Record(3000, true, {Item(1, "我的店"), Item(2, "甲")}, "1-72-2799-0");
    ASSERT_EQ(Run({"--competitors", "--keyword", "手机", "--db", Db(), "--json"}), 0) << err_;
    auto document = nlohmann::json::parse(out_);
    EXPECT_EQ(document["run"]["region"], "1-72-2799-0");
    EXPECT_EQ(document["previous"]["region"], "1-72-2799-0");
    EXPECT_EQ(document["shops"][0]["change"], "");  // the same rank as in Beijing before
    ASSERT_EQ(Run({"--competitors", "--keyword", "手机", "--db", Db(), "--json", "--region",
                   "19-1601-3633-0"}),
              0)
        << err_;
    document = nlohmann::json::parse(out_);
    EXPECT_EQ(document["run"]["region"], "19-1601-3633-0");
    // That region has a single run, so there is no previous run.
    EXPECT_TRUE(document["previous"].is_null());
}

// Without --keyword the exit status is 2; on a missing file the report is the header alone with a
// note, exit 0, and no file is created.
TEST_F(CliCompetitorsTest, UsageAndEmptyFiles) {
    EXPECT_EQ(Run({"--competitors", "--db", Db()}), 2);
    EXPECT_NE(err_.find("--competitors 需要 --keyword"), std::string::npos) << err_;
    ASSERT_EQ(Run({"--competitors", "--keyword", "手机", "--db", Db()}), 0) << err_;
    EXPECT_EQ(out_, std::string(kCompetitorsHeader) + "\n");
    EXPECT_NE(err_.find("还没有记录"), std::string::npos) << err_;
    EXPECT_FALSE(std::filesystem::exists(Db()));
}

}  // namespace
}  // namespace jdrank::cli
