#include <thread>

#include "search/rank_search.h"
#include "search/result_page_scan.h"

namespace jdrank {

namespace {

constexpr int kMaxWorkers = 20;
// The pool tells its state only when asked, so its idleness is looked at this often.
constexpr auto kPoolPollInterval = std::chrono::milliseconds(2);

}  // namespace

void RankSearch::WaitForIdlePool() {
    while (pool_.State() != ThreadPool::Idle)
        std::this_thread::sleep_for(kPoolPollInterval);
}

// Makes sure no lookup of an earlier search is queued or running, then starts the pool afresh:
// a stopping pool is waited for, a running one is stopped with its queue dropped.
void RankSearch::RetirePreviousSearch() {
    pool_.Stop(StopMode::DropQueued);
    WaitForIdlePool();
    {
        std::lock_guard lock(mutex_);
        lookupsStopped_ = false;
        counts_ = {};
    }
    pool_.Create(0, kMaxWorkers);
    pool_.SetMaxThreads(kMaxWorkers);
}

void RankSearch::RunJob(const SearchRequest& request) {
    RetirePreviousSearch();
    hitFound_.store(false);
    {
        // Only now that no lookup of the previous search is left may its results go.
        std::lock_guard lock(listLock_);
        result_ = {.request = request};
        listener_->OnStarted(request);
    }
    for (int page = 1; page <= request.pages && !Cancelled(); ++page) {
        const PageOutcome outcome = ResultPageScan(*this, page);
        {
            std::lock_guard lock(listLock_);
            result_.pages.push_back(outcome);
        }
        {
            std::lock_guard lock(mutex_);
            ++counts_.pagesScanned;
        }
        listener_->OnPage(outcome);
        if (hitFound_.load() && request.stopOnHit)
            break;
    }
    FinishJob();
}

void RankSearch::FinishJob() {
    listener_->OnStatus("任务完成");
    listener_->OnFinished();
    std::lock_guard lock(mutex_);
    jobRunning_ = false;
    progress_.notify_all();
}

}  // namespace jdrank
