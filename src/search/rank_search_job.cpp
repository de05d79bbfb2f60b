#include <algorithm>
#include <thread>

#include "search/jittered_pause.h"
#include "search/rank_search.h"
#include "search/result_page_scan.h"
#include "search/row_cells.h"
#include "search/search_summary.h"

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

void RankSearch::WaitForLookups() {
    std::unique_lock lock(mutex_);
    progress_.wait(lock, [this] {
        return cancelled_.load() || counts_.lookupsFinished == counts_.lookupsPosted;
    });
}

// Rows whose lookup never ran (the search was stopped) say so instead of waiting for ever.
void RankSearch::SkipUnrunLookups() {
    std::lock_guard lock(listLock_);
    for (ItemRow& row : result_.items) {
        if (row.shopStatus != Outcome::Skipped || row.shop != kWaitingShop)
            continue;
        row.shop = std::string(kSkippedShop);
        listener_->OnShopResolved(row);
    }
}

void RankSearch::RunJob(const SearchRequest& request) {
    RetirePreviousSearch();
    hitFound_.store(false);
    PageSourceFactory sources;
    {
        std::lock_guard lock(mutex_);
        sources = sources_;
    }
    source_ = sources(request, &cancelled_);
    {
        // Only now that no lookup of the previous search is left may its results go.
        std::lock_guard lock(listLock_);
        result_ = {.request = request,
                   .startedAt = std::chrono::system_clock::now(),
                   .source = std::string(source_->Name())};
        organicCount_ = 0;
        shopGroups_.clear();
        listener_->OnStarted(request);
    }
    ScanPages(request);
    WaitForLookups();
    if (Cancelled()) {
        // Running lookups end between their requests; queued ones are dropped.
        pool_.Stop(StopMode::DropQueued);
        WaitForIdlePool();
        SkipUnrunLookups();
    }
    {
        std::lock_guard lock(listLock_);
        result_.context = source_->Context();
    }
    // No lookup is left that could use the source: its browser, if any, is closed now.
    source_.reset();
    FinishJob();
}

void RankSearch::ScanPages(const SearchRequest& request) {
    for (int page = 1; page <= request.pages && !Cancelled(); ++page) {
        // A reader's pace between pages, so that the site does not see a burst.
        if (page > 1 && request.pace.count() > 0 &&
            !PauseUnlessCancelled(JitteredPause(request.pace)))
            break;
        const SourcePage scanned = ResultPageScan(*this, *source_, page);
        const PageOutcome& outcome = scanned.outcome;
        {
            std::lock_guard lock(listLock_);
            result_.pages.push_back(outcome);
        }
        Count([](Progress& counts) { ++counts.pagesScanned; });
        listener_->OnPage(outcome);
        if (EndsTheSearch(scanned))
            break;
        if (request.stopOnHit) {
            // Every lookup of the pages so far decides, so the same search stops at the same
            // page every time.
            WaitForLookups();
            if (hitFound_.load())
                break;
        }
    }
}

void RankSearch::FinishJob() {
    std::string summary;
    {
        std::lock_guard lock(listLock_);
        result_.finishedAt = std::chrono::system_clock::now();
        result_.stopped = Cancelled();
        std::stable_sort(result_.hits.begin(), result_.hits.end(),
                         [](const HitRow& a, const HitRow& b) { return a.rank < b.rank; });
        for (std::size_t i = 0; i < result_.hits.size(); ++i)
            result_.hits[i].index = static_cast<int>(i) + 1;
        for (std::string& line : HitReportLines(result_))
            result_.log.push_back(std::move(line));
        result_.complete = IsComplete(result_);
        summary = result_.summary = SummaryLine(result_);
        result_.log.push_back(summary);
        listener_->OnLogLine(summary);
    }
    listener_->OnStatus(summary);
    listener_->OnFinished(Result());
    std::lock_guard lock(mutex_);
    jobRunning_ = false;
    progress_.notify_all();
}

}  // namespace jdrank
