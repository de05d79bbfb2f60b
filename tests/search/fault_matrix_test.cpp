#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "search/rank_search.h"
#include "support/fault_site.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A stall costs two time-outs (a time-out is tried once more), so the stalls get a short one.
// The others keep the default: under a sanitizer, on a busy machine, a 32 MB body can take
// seconds to arrive, and it must end as too large, not as a time-out.
std::chrono::milliseconds TimeoutFor(Fault fault) {
    return fault == Fault::StallAfterHead || fault == Fault::NoAnswer ? 2s : 30s;
}
// Hang detection only. A rate limit that does not end is waited out for about a minute.
constexpr auto kHangLimit = 90s;
constexpr auto kRateLimitHangLimit = 150s;

// The expected outcome of a search of two pages with one fault on the first half of page 1,
// or of one page with one fault on the first product's item page.
struct FaultCase {
    Fault fault;
    FaultPlace place;
    Outcome pageStatus;  // of page 1
    std::string reason;  // of page 1
    int pagesScanned;
    int products;          // on page 1
    Outcome lookupStatus;  // of the faulty product's lookup (item faults), or of every lookup
    int faultyRequests;    // requests of the faulty address; -1: not counted
};

std::string CaseName(const ::testing::TestParamInfo<FaultCase>& info) {
    return std::string(FaultName(info.param.fault)) +
           (info.param.place == FaultPlace::SearchHalfPage ? "OnSearchPage" : "OnItemPage");
}

constexpr auto Ok = Outcome::Ok;
constexpr auto Failed = Outcome::Failed;
constexpr auto Blocked = Outcome::Blocked;
constexpr auto Search = FaultPlace::SearchHalfPage;
constexpr auto Item = FaultPlace::ItemPage;

const FaultCase kCases[] = {
    // A half page that fails is tried five times (a time-out twice); the other half still
    // lists its 30 products, page 2 is scanned. A block ends the search after page 1.
    {Fault::None, Search, Ok, "", 2, 60, Ok, 1},
    {Fault::Refused, Search, Failed, "refused", 2, 0, Ok, -1},
    {Fault::ResetMidBody, Search, Failed, "reset", 2, 30, Ok, 5},
    {Fault::Http403, Search, Failed, "http-403", 2, 30, Ok, 5},
    {Fault::Http404, Search, Failed, "http-404", 2, 30, Ok, 5},
    {Fault::Http500, Search, Failed, "http-500", 2, 30, Ok, 5},
    {Fault::LoginRedirect, Search, Blocked, "login", 1, 30, Ok, 1},
    {Fault::LoginPage, Search, Blocked, "login", 1, 30, Ok, 1},
    {Fault::RateLimit, Search, Blocked, "rate-limited", 1, 30, Ok, -1},
    {Fault::StallAfterHead, Search, Failed, "timeout", 2, 30, Ok, 2},
    {Fault::NoAnswer, Search, Failed, "timeout", 2, 30, Ok, 2},
    {Fault::TooLarge, Search, Failed, "too-large", 2, 30, Ok, 5},
    // An item page that fails is tried four times (a time-out twice); a block is not tried
    // again. The page itself is fine.
    {Fault::Refused, Item, Ok, "", 1, 60, Failed, -1},
    {Fault::ResetMidBody, Item, Ok, "", 1, 60, Failed, 4},
    {Fault::Http403, Item, Ok, "", 1, 60, Failed, 4},
    {Fault::Http404, Item, Ok, "", 1, 60, Failed, 4},
    {Fault::Http500, Item, Ok, "", 1, 60, Failed, 4},
    {Fault::LoginRedirect, Item, Ok, "", 1, 60, Blocked, 1},
    {Fault::LoginPage, Item, Ok, "", 1, 60, Blocked, 1},
    {Fault::RateLimit, Item, Ok, "", 1, 60, Blocked, 1},
    {Fault::StallAfterHead, Item, Ok, "", 1, 60, Failed, 2},
    {Fault::NoAnswer, Item, Ok, "", 1, 60, Failed, 2},
    {Fault::TooLarge, Item, Ok, "", 1, 60, Failed, 4},
};

class FaultMatrixTest : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrixTest, OutcomeSaysWhatHappened) {
    const FaultCase& c = GetParam();
    FaultSite site(c.fault, c.place);
    RankSearch engine;
    // A wanted name that only a placeholder shop cell would hold.
    const SearchRequest request{.keyword = std::string(FaultSite::kKeyword),
                                .wantedShop = "未知",
                                .pages = c.place == Search ? 2 : 1,
                                .hosts = {site.SearchHost(), site.ItemHost()},
                                .timeout = TimeoutFor(c.fault),
                                .rateLimitPause = 10ms};
    const auto start = Clock::now();
    ASSERT_TRUE(engine.Start(request));
    ASSERT_TRUE(engine.WaitDone(5min));
    EXPECT_LT(Clock::now() - start, c.fault == Fault::RateLimit ? kRateLimitHangLimit : kHangLimit);
    const SearchResult result = engine.Result();

    ASSERT_EQ(static_cast<int>(result.pages.size()), c.pagesScanned);
    EXPECT_EQ(result.pages[0].status, c.pageStatus);
    EXPECT_EQ(result.pages[0].reason, c.reason);
    EXPECT_EQ(result.pages[0].products, c.products);
    for (std::size_t page = 1; page < result.pages.size(); ++page) {
        const Outcome expected = c.fault == Fault::Refused ? Failed : Ok;
        EXPECT_EQ(result.pages[page].status, expected) << "page " << page + 1;
    }
    EXPECT_EQ(result.complete, c.fault == Fault::None);
    EXPECT_TRUE(result.hits.empty());
    if (c.faultyRequests >= 0) {
        EXPECT_EQ(site.RequestCount(site.FaultyTarget()), c.faultyRequests);
    }

    const bool everyLookup = c.place == Search || c.fault == Fault::Refused;
    for (const ItemRow& row : result.items) {
        const bool faulty = everyLookup || "/" + row.link == site.FaultyTarget();
        SCOPED_TRACE(row.link);
        EXPECT_EQ(row.shopStatus, faulty ? c.lookupStatus : Ok);
        EXPECT_EQ(row.shop == "未知名称", row.shopStatus != Ok);
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(kCases), CaseName);

// Stop while a request waits on a host that never answers, with a time-out far beyond the hang
// limit: the request in flight ends, the page or lookup says it was stopped, and the search
// ends. The time from Stop to the end is written to the test's record (stopLatencyMs).
TEST(FaultMatrixStopTest, StopEndsTheRequestInFlight) {
    const struct {
        Fault fault;
        FaultPlace place;
    } cases[] = {
        {Fault::NoAnswer, Search},
        {Fault::StallAfterHead, Search},
        {Fault::NoAnswer, Item},
        {Fault::StallAfterHead, Item},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FaultName(c.fault)) + (c.place == Search ? " search" : " item"));
        FaultSite site(c.fault, c.place);
        RankSearch engine;
        ASSERT_TRUE(engine.Start({.keyword = std::string(FaultSite::kKeyword),
                                  .wantedShop = "未知",
                                  .pages = 1,
                                  .hosts = {site.SearchHost(), site.ItemHost()},
                                  .timeout = 10min}));
        while (site.RequestCount(site.FaultyTarget()) == 0)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(200ms);  // well into the wait
        const auto stop = Clock::now();
        engine.Cancel();
        ASSERT_TRUE(engine.WaitDone(kHangLimit));
        const auto latency =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - stop);
        ::testing::Test::RecordProperty("stopLatencyMs", std::to_string(latency.count()));
        std::printf("stop latency (%s): %lld ms\n", std::string(FaultName(c.fault)).c_str(),
                    static_cast<long long>(latency.count()));

        const SearchResult result = engine.Result();
        EXPECT_TRUE(result.stopped);
        EXPECT_FALSE(result.complete);
        EXPECT_EQ(site.RequestCount(site.FaultyTarget()), 1);
        ASSERT_EQ(result.pages.size(), 1u);
        if (c.place == Search) {
            EXPECT_EQ(result.pages[0].status, Failed);
            EXPECT_EQ(result.pages[0].reason, "stopped");
        } else {
            ASSERT_FALSE(result.items.empty());
            EXPECT_EQ(result.items[0].shopStatus, Outcome::Skipped);
        }
    }
}

}  // namespace
}  // namespace jdrank::test
