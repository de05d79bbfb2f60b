#include <thread>

#include "search/failure_streak.h"
#include "search/jittered_pause.h"
#include "search/rank_search.h"
#include "search/result_page_scan.h"

namespace jdrank {

namespace {

constexpr int kMaxWorkers = 20;
// The pool tells its state only when asked, so its idleness is looked at this often.
constexpr auto kPoolPollInterval = std::chrono::milliseconds(2);

// A block that later pages would meet too, or a source that cannot go on: the search ends at
// once.
bool EndsTheSearch(const SourcePage& page) {
    return page.outcome.status == Outcome::Blocked || page.endsSearch;
}

}  // namespace

void RankSearch::WaitForIdlePool() {
    while (pool_.State() != ThreadPool::Idle)
        std::this_thread::sleep_for(kPoolPollInterval);
}

// Makes sure no lookup of an earlier search is queued or running, then starts the pool afresh.
void RankSearch::RetirePreviousSearch() {
    pool_.Stop(StopMode::DropQueued);
    WaitForIdlePool();
    pool_.Create(0, kMaxWorkers);
    pool_.SetMaxThreads(kMaxWorkers);
}

void RankSearch::RunJob(const SearchRequest& request) {
    RetirePreviousSearch();
    PageSourceFactory sources;
    {
        std::lock_guard lock(jobMutex_);
        sources = sources_;
    }
    run_.Begin(request, sources(request, &run_.StopFlag()));
    // Only now that no lookup of the previous search is left may its results go.
    lookups_.Begin();
    results_.Begin(request, run_.Source().Name());
    ScanPages(request);
    run_.WaitForLookups();
    if (run_.Cancelled()) {
        // Running lookups end between their requests; queued ones are dropped.
        pool_.Stop(StopMode::DropQueued);
        WaitForIdlePool();
        results_.MarkUnrunLookups();
    }
    results_.SetContext(run_.Source().Context());
    // No lookup is left that could use the source: its browser, if any, is closed now.
    run_.EndSource();
    FinishJob();
}

void RankSearch::ScanPages(const SearchRequest& request) {
    FailureStreak failing;
    for (int page = 1; page <= request.pages && !run_.Cancelled(); ++page) {
        // A reader's pace between pages, so that the site does not see a burst.
        if (page > 1 && request.pace.count() > 0 &&
            !run_.PauseUnlessCancelled(JitteredPause(request.pace)))
            break;
        const SourcePage scanned = ResultPageScan(run_, lookups_, page);
        const PageOutcome& outcome = scanned.outcome;
        results_.AddPage(outcome);
        run_.Count([](Progress& counts) { ++counts.pagesScanned; });
        listener_.OnPage(outcome);
        if (EndsTheSearch(scanned))
            break;
        if (failing.Add(outcome)) {
            // The site keeps failing the same way: said once, in the log and the status bar.
            const std::string line = failing.Text();
            run_.LogLine(line);
            run_.Status(line);
            break;
        }
        if (request.stopOnHit) {
            // Every lookup of the pages so far decides, so the same search stops at the same
            // page every time.
            run_.WaitForLookups();
            if (results_.HitInRange())
                break;
        }
    }
}

void RankSearch::FinishJob() {
    const std::string summary = results_.Finish(run_.Cancelled());
    listener_.OnStatus(summary);
    listener_.OnFinished(results_.Copy());
    std::lock_guard lock(jobMutex_);
    jobRunning_ = false;
    jobEnded_.notify_all();
}

}  // namespace jdrank
