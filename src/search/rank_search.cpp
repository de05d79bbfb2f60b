#include "search/rank_search.h"

#include "search/http_page_source.h"

namespace jdrank {

namespace {

std::atomic<RankSearch*> currentEngine{nullptr};

SearchListener& NoListener() {
    static SearchListener none;
    return none;
}

}  // namespace

RankSearch::RankSearch(SearchListener* listener, std::shared_ptr<ShopCache> shops,
                       PageSourceFactory sources)
    : listener_(listener ? listener : &NoListener()),
      shops_(shops ? std::move(shops) : std::make_shared<ShopCache>()) {
    SetPageSources(std::move(sources));
    currentEngine.store(this);
}

void RankSearch::SetPageSources(PageSourceFactory sources) {
    std::lock_guard lock(mutex_);
    if (!sources) {
        sources = [](const SearchRequest& request,
                     const std::atomic<bool>* stop) -> std::unique_ptr<PageSource> {
            return std::make_unique<HttpPageSource>(request, stop);
        };
    }
    sources_ = std::move(sources);
}

RankSearch::~RankSearch() {
    Cancel();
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
    cancelled_.store(false);
    counts_ = {};
    job_ = std::thread([this, request] { RunJob(request); });
    return true;
}

void RankSearch::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_.store(true);
    progress_.notify_all();
}

bool RankSearch::PauseUnlessCancelled(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    return !progress_.wait_for(lock, pause, [this] { return cancelled_.load(); });
}

bool RankSearch::WaitDone(std::optional<std::chrono::milliseconds> timeout) {
    std::unique_lock lock(mutex_);
    const auto done = [this] { return !jobRunning_; };
    if (!timeout) {
        progress_.wait(lock, done);
        return true;
    }
    return progress_.wait_for(lock, *timeout, done);
}

bool RankSearch::Running() const {
    std::lock_guard lock(mutex_);
    return jobRunning_;
}

void RankSearch::DropQueuedLookups() {
    Cancel();
    pool_.Stop(StopMode::DropQueuedNoWait);
}

void RankSearch::Count(void (*change)(Progress&)) {
    Progress now;
    {
        std::lock_guard lock(mutex_);
        change(counts_);
        now = counts_;
        progress_.notify_all();
    }
    listener_->OnProgress(now);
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
