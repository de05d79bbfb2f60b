#include <thread>

#include "search/rank_search.h"
#include "search/result_page_scan.h"
#include "search/text_number.h"

namespace jdrank {

namespace {

constexpr int kMaxWorkers = 20;
constexpr auto kPollInterval = std::chrono::milliseconds(2);

}  // namespace

// Makes sure no lookup of an earlier search is queued or running, then starts the pool afresh:
// a stopping pool is waited for, a running one is stopped with its queue dropped.
void RankSearch::RetirePreviousSearch() {
    while (pool_.State() == ThreadPool::Stopping)
        std::this_thread::sleep_for(kPollInterval);
    if (pool_.State() != ThreadPool::Idle)
        pool_.Stop(0);
    while (pool_.State() != ThreadPool::Idle)
        std::this_thread::sleep_for(kPollInterval);
    pool_.Create(0, kMaxWorkers);
    pool_.SetMaxThreads(kMaxWorkers);
}

void RankSearch::RunJob(const Capture& capture) {
    RetirePreviousSearch();
    {
        std::lock_guard lock(mutex_);
        lookups_ = {};
    }
    {
        std::lock_guard lock(state_.listLock);
        ui_.ItemList().Clear();
        colours_.ForgetCells(ui_.ItemList());
        state_.wantedShop = capture.wantedShop;
        state_.stopOnHit.store(capture.stopOnHit ? 1 : 0);
    }
    const std::string keyword = ui_.EditText("编辑框1");
    state_.hitFound.store(0);
    const int pages = TextToCount(ui_.EditText("编辑框3"));
    std::function<void(int)> hook;
    {
        std::lock_guard lock(mutex_);
        hook = pageScannedHook_;
    }
    for (int page = 1; page <= pages && !Cancelled(); ++page) {
        ResultPageScan(*this, keyword, page);
        {
            std::lock_guard lock(mutex_);
            ++pagesScanned_;
        }
        if (hook)
            hook(page);
        if (state_.hitFound.load() == 1 && state_.stopOnHit.load() == 1)
            break;
    }
    FinishJob();
}

void RankSearch::FinishJob() {
    ui_.SetStatusText(1, "任务完成");
    ui_.SetSearchEnabled(true);
    std::lock_guard lock(mutex_);
    jobRunning_ = false;
    NotifyProgress();
}

}  // namespace jdrank
