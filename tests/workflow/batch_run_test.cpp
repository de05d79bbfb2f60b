/*
 * Tests BatchRun, which runs a list of search requests one after another through the caller's
 * BatchSteps and returns a BatchEnd saying how many ran and why it ended. Each test builds its
 * steps from Recorded, whose searches finish at once with a result chosen per request and whose
 * start and finish callbacks are logged, so the order of calls can be checked. The cases cover the
 * progress text, a login wall ending the batch, stopped or refused searches, and a Cancel given
 * before the run or from another thread during the pause between searches.
 */
#include "workflow/batch_run.h"

#include <gtest/gtest.h>

#include <future>

namespace jdrank::workflow {
namespace {

using namespace std::chrono_literals;

// Request i (counting from 1) has keyword "k" plus i, shop "s" and i pages, so later tests can
// single out a search by its page count: pages == 2 is the second search.
std::vector<SearchRequest> Requests(int count) {
    std::vector<SearchRequest> requests;
    for (int i = 1; i <= count; ++i)
        requests.push_back({.keyword = "k" + std::to_string(i), .wantedShop = "s", .pages = i});
    return requests;
}

// Steps whose searches end at once with the result `make` gives; they log what happened.
struct Recorded {
    std::vector<std::string> log;
    // The request last passed to start; finish builds its result from it, so each search's start
    // must come before its finish.
    SearchRequest current;
    // By default each result is complete, which leaves the batch's allComplete true.
    std::function<SearchResult(const SearchRequest&)> make = [](const SearchRequest& request) {
        return SearchResult{.request = request, .complete = true};
    };

    // Every lambda captures this, so this Recorded must outlive the returned steps and must not be
    // moved or copied after they are taken.
    BatchSteps Steps() {
        return {.start =
                    [this](const SearchRequest& request) {
                        current = request;
                        return true;
                    },
                .finish = [this] { return make(current); },
                .starting =
                    [this](std::size_t number, std::size_t count, const SearchRequest& request) {
                        log.push_back(BatchProgress(number, count, request));
                    },
                .finished =
                    [this](const SearchResult& result) {
                        log.push_back("done " + result.request.keyword);
                    }};
    }
};

TEST(BatchRunTest, RunsEachSearchInTurnAndSaysWhichOfHowMany) {
    Recorded steps;
    BatchRun batch;
    // A zero pause means no wait between the two searches.
    const BatchEnd end = batch.Run(Requests(2), 0ms, steps.Steps());
    // A search's starting call comes before its finished call, and the second search starts only
    // after the first has finished.
    EXPECT_EQ(steps.log,
              (std::vector<std::string>{"1/2 k1 / s", "done k1", "2/2 k2 / s", "done k2"}));
    // When region and SKU are set, the progress text ends with them in full-width parentheses.
    SearchRequest own{.keyword = "k", .wantedShop = "s", .wantedSku = "100012"};
    own.region = "19-1601-3633-0";
    EXPECT_EQ(BatchProgress(3, 4, own), "3/4 k / s（配送地区 19-1601-3633-0，SKU 100012）");
    EXPECT_EQ(end.searched, 2u);
    EXPECT_TRUE(end.allComplete);
    EXPECT_FALSE(end.stopped);
}

// A login wall met by a page or by a lookup ends the batch after that search; other blocks and
// failures do not, and neither does a login wall in the last search.
TEST(BatchRunTest, ALoginBlockEndsTheBatch) {
    struct Case {
        std::string_view label;
        Outcome pageStatus;
        std::string pageReason;
        Outcome shopStatus;
        std::string shopReason;
        std::size_t searched;
        bool loginBlocked;
        std::string_view text;
    };
    // Only the Blocked outcome with reason "login" ends the batch; "verify" does not, nor does a
    // Failed outcome with reason "login". Stopping after 1 of 3 searches, the end text reports the
    // 2 that did not run.
    const Case cases[] = {
        {"page login", Outcome::Blocked, "login", Outcome::Ok, "", 1, true,
         "网站要求登录，批量任务在第 1/3 组后停止，其余 2 组未运行"},
        {"lookup login", Outcome::Ok, "", Outcome::Blocked, "login", 1, true,
         "网站要求登录，批量任务在第 1/3 组后停止，其余 2 组未运行"},
        {"verification", Outcome::Blocked, "verify", Outcome::Ok, "", 3, false, ""},
        {"failed page", Outcome::Failed, "login", Outcome::Failed, "login", 3, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label));
        Recorded steps;
        // The results leave complete unset, so allComplete stays false in every case; c is
        // captured by reference, which holds because make is only called within this iteration.
        steps.make = [&c](const SearchRequest& request) {
            return SearchResult{
                .request = request,
                .items = {{.shopStatus = c.shopStatus, .shopReason = c.shopReason}},
                .pages = {{.page = 1, .status = c.pageStatus, .reason = c.pageReason}}};
        };
        BatchRun batch;
        const BatchEnd end = batch.Run(Requests(3), 0ms, steps.Steps());
        EXPECT_EQ(end.searched, c.searched);
        EXPECT_EQ(end.loginBlocked, c.loginBlocked);
        EXPECT_FALSE(end.stopped);
        EXPECT_FALSE(end.allComplete);
        EXPECT_EQ(BatchEndText(end, 3), c.text);
    }
    // The last search meets the wall: nothing is left out.
    Recorded steps;
    steps.make = [](const SearchRequest& request) {
        SearchResult result{.request = request, .complete = true};
        // Only k2, the last of the two searches, meets the wall, so loginBlocked stays false and
        // the end text is empty.
        if (request.keyword == "k2")
            result.pages = {{.page = 1, .status = Outcome::Blocked, .reason = "login"}};
        return result;
    };
    BatchRun batch;
    const BatchEnd end = batch.Run(Requests(2), 0ms, steps.Steps());
    EXPECT_EQ(end.searched, 2u);
    EXPECT_FALSE(end.loginBlocked);
    EXPECT_EQ(BatchEndText(end, 2), "");
}

// How a batch ends: an incomplete search leaves it incomplete but going; a stopped search, a
// search that cannot start, or a Cancel (before it or during a pause) ends it.
TEST(BatchRunTest, AStoppedSearchOrACancelEndsTheBatch) {
    {
        Recorded steps;
        // Only k1 (one page) is incomplete, and the other two searches still run.
        steps.make = [](const SearchRequest& r) {
            return SearchResult{.request = r, .complete = r.pages != 1};
        };
        const BatchEnd end = BatchRun().Run(Requests(3), 0ms, steps.Steps());
        EXPECT_EQ(end.searched, 3u);
        EXPECT_FALSE(end.allComplete);
        EXPECT_FALSE(end.stopped);
    }
    {
        Recorded steps;
        // k2 stops, so k3 never runs and searched is 2.
        steps.make = [](const SearchRequest& r) {
            return SearchResult{.request = r, .stopped = r.pages == 2};
        };
        const BatchEnd end = BatchRun().Run(Requests(3), 0ms, steps.Steps());
        EXPECT_EQ(end.searched, 2u);
        EXPECT_TRUE(end.stopped);
        EXPECT_FALSE(end.allComplete);
    }
    {
        Recorded steps;
        BatchSteps refusing = steps.Steps();
        // A start that refuses ends the batch before any search is counted, so searched is 0 and
        // stopped is set.
        refusing.start = [](const SearchRequest&) { return false; };
        const BatchEnd end = BatchRun().Run(Requests(2), 0ms, refusing);
        EXPECT_EQ(end.searched, 0u);
        EXPECT_TRUE(end.stopped);
    }
    {
        Recorded steps;
        BatchRun batch;
        // A Cancel before Run is kept: Run returns at once without even calling starting.
        batch.Cancel();
        EXPECT_EQ(batch.Run(Requests(2), 0ms, steps.Steps()).searched, 0u);
        EXPECT_TRUE(steps.log.empty());
    }
}

TEST(BatchRunTest, ACancelEndsAPauseAtOnce) {
    Recorded steps;
    std::promise<void> firstDone;
    BatchSteps told = steps.Steps();
    // finished is swapped for one that only fulfils the promise, so the main thread learns when
    // the first search is done.
    told.finished = [&](const SearchResult&) { firstDone.set_value(); };
    BatchRun batch;
    // Run goes on another thread; with an hour-long pause the test would wait that hour unless
    // Cancel wakes the pause.
    auto ran = std::async(std::launch::async,
                          [&] { return batch.Run(Requests(2), std::chrono::hours(1), told); });
    firstDone.get_future().wait();  // the batch is now in its hour-long pause, or about to be
    batch.Cancel();
    const BatchEnd end = ran.get();
    // Only the first search ran, and the cancel marks the end as stopped.
    EXPECT_EQ(end.searched, 1u);
    EXPECT_TRUE(end.stopped);
}

}  // namespace
}  // namespace jdrank::workflow
