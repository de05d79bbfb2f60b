#include "search/rank_search.h"

namespace jdrank {

namespace {

std::atomic<RankSearch*> currentEngine{nullptr};

SearchListener& NoListener() {
    static SearchListener none;
    return none;
}

}  // namespace

RankSearch::RankSearch(SearchListener* listener) : listener_(listener ? listener : &NoListener()) {
    currentEngine.store(this);
}

RankSearch::~RankSearch() {
    cancelled_.store(true);
    if (job_.joinable())
        job_.join();
    pool_.Stop(StopMode::DropQueued);
    WaitForIdlePool();
    RankSearch* self = this;
    currentEngine.compare_exchange_strong(self, nullptr);
}

RankSearch* RankSearch::Current() {
    return currentEngine.load();
}

bool RankSearch::Start(const SearchRequest& request) {
    std::lock_guard lock(mutex_);
    if (jobRunning_)
        return false;
    if (job_.joinable())
        job_.join();  // the previous job has already finished its last step
    jobRunning_ = true;
    counts_ = {};
    job_ = std::thread([this, request] { RunJob(request); });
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
    std::unique_lock lock(mutex_);
    const auto done = [this] {
        return !jobRunning_ && lookupsRunning_ == 0 &&
               (lookupsStopped_ || counts_.lookupsFinished == counts_.lookupsPosted);
    };
    if (!timeout) {
        progress_.wait(lock, done);
        return true;
    }
    return progress_.wait_for(lock, *timeout, done);
}

bool RankSearch::JobRunning() const {
    std::lock_guard lock(mutex_);
    return jobRunning_;
}

bool RankSearch::LookupsDone() const {
    std::lock_guard lock(mutex_);
    return !jobRunning_ && lookupsRunning_ == 0 &&
           (lookupsStopped_ || counts_.lookupsFinished == counts_.lookupsPosted);
}

void RankSearch::DropQueuedLookups() {
    {
        std::lock_guard lock(mutex_);
        lookupsStopped_ = true;
    }
    pool_.Stop(StopMode::DropQueuedNoWait);
    progress_.notify_all();
}

RankSearch::Progress RankSearch::CurrentProgress() const {
    std::lock_guard lock(mutex_);
    return counts_;
}

SearchResult RankSearch::Result() const {
    std::lock_guard rows(listLock_);
    return result_;
}

}  // namespace jdrank
