#include "search/rank_search.h"

#include <atomic>

namespace jdrank {

namespace {

std::atomic<RankSearch*> currentEngine{nullptr};

constexpr auto kPollInterval = std::chrono::milliseconds(5);

}  // namespace

RankSearch::RankSearch(ui::UiModel& ui, RowColouring& colours) : ui_(ui), colours_(colours) {
    currentEngine.store(this);
}

RankSearch::~RankSearch() {
    cancelled_.store(true);
    if (job_.joinable())
        job_.join();
    pool_.Stop(0);
    while (pool_.State() != ThreadPool::Idle)
        std::this_thread::sleep_for(kPollInterval);
    RankSearch* self = this;
    currentEngine.compare_exchange_strong(self, nullptr);
}

RankSearch* RankSearch::Current() {
    return currentEngine.load();
}

void RankSearch::SetHosts(const SiteHosts& hosts) {
    std::lock_guard lock(mutex_);
    hosts_ = hosts;
}

SiteHosts RankSearch::Hosts() const {
    std::lock_guard lock(mutex_);
    return hosts_;
}

void RankSearch::SetSaveEditBoxes(std::function<void()> save) {
    std::lock_guard lock(mutex_);
    saveEditBoxes_ = std::move(save);
}

void RankSearch::SetPageScannedHook(std::function<void(int)> hook) {
    std::lock_guard lock(mutex_);
    pageScannedHook_ = std::move(hook);
}

bool RankSearch::StartRankSearch() {
    std::function<void()> save;
    Capture capture;
    {
        std::lock_guard lock(mutex_);
        if (jobRunning_)
            return false;
        if (job_.joinable())
            job_.join();  // the previous job has already finished its last step
        capture = {ui_.EditText("编辑框2"), ui_.Checked()};
        jobRunning_ = true;
        pagesScanned_ = 0;
        save = saveEditBoxes_;
    }
    if (save)
        save();
    // Disabled before the job starts, so that a job that ends at once cannot be overtaken.
    ui_.SetSearchEnabled(false);
    std::lock_guard lock(mutex_);
    job_ = std::thread([this, capture] { RunJob(capture); });
    return true;
}

bool RankSearch::WaitJobDone(std::optional<std::chrono::milliseconds> timeout) {
    std::unique_lock lock(mutex_);
    const auto done = [this] { return !jobRunning_; };
    if (!timeout) {
        progress_.wait(lock, done);
        return true;
    }
    return progress_.wait_for(lock, *timeout, done);
}

bool RankSearch::WaitLookupsDone(std::optional<std::chrono::milliseconds> timeout) {
    const auto deadline =
        std::chrono::steady_clock::now() + timeout.value_or(std::chrono::milliseconds(0));
    std::unique_lock lock(mutex_);
    while (true) {
        if (!jobRunning_ &&
            (lookups_.finished == lookups_.posted || pool_.State() == ThreadPool::Idle))
            return true;
        if (timeout && std::chrono::steady_clock::now() >= deadline)
            return false;
        // A stopped pool turns idle without a notification, so look again now and then.
        progress_.wait_for(lock, kPollInterval);
    }
}

bool RankSearch::JobRunning() const {
    std::lock_guard lock(mutex_);
    return jobRunning_;
}

bool RankSearch::LookupsDone() const {
    std::lock_guard lock(mutex_);
    return !jobRunning_ &&
           (lookups_.finished == lookups_.posted || pool_.State() == ThreadPool::Idle);
}

int RankSearch::PagesScanned() const {
    std::lock_guard lock(mutex_);
    return pagesScanned_;
}

RankSearch::LookupCounts RankSearch::Lookups() const {
    std::lock_guard lock(mutex_);
    return lookups_;
}

void RankSearch::PostLookup(int rowIndex, int pageNumber) {
    {
        std::lock_guard lock(mutex_);
        ++lookups_.posted;
    }
    if (pool_.Post(&ShopLookupTask, rowIndex, pageNumber))
        return;
    std::lock_guard lock(mutex_);
    --lookups_.posted;
}

void RankSearch::NotifyProgress() {
    progress_.notify_all();
}

}  // namespace jdrank
