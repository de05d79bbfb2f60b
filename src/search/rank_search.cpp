/*
 * Builds and tears down the search engine, and lets other threads start a job, wait for it and
 * cancel it. One mutex, jobMutex_, guards the job thread, the running flag and the page-source
 * factory. Start sets the flag under that mutex before it launches the thread. The job clears the
 * flag and signals jobEnded_, which WaitDone and Running read. The parts are built in member
 * order, each one taking those made before it.
 */
#include "search/rank_search.h"

#include "search/http_page_source.h"

namespace jdrank {

namespace {

// Lets listener_ stay a reference: an engine made without a listener uses this one default
// SearchListener, which all such engines share.
SearchListener& NoListener() {
    static SearchListener none;
    return none;
}

}  // namespace

RankSearch::RankSearch(SearchListener* listener, std::shared_ptr<ShopCache> shops,
                       PageSourceFactory sources)
    : listener_(listener ? *listener : NoListener()),
      results_(listener_),
      run_(listener_, results_),
      lookups_(run_, results_, pool_, std::move(shops)) {
    SetPageSources(std::move(sources));
}

void RankSearch::SetPageSources(PageSourceFactory sources) {
    std::lock_guard lock(jobMutex_);
    // A null factory means plain HTTP. Each search then gets an HttpPageSource made from its
    // request and the run's stop flag.
    if (!sources) {
        sources = [](const SearchRequest& request,
                     const std::atomic<bool>* stop) -> std::unique_ptr<PageSource> {
            return std::make_unique<HttpPageSource>(request, stop);
        };
    }
    sources_ = std::move(sources);
}

RankSearch::~RankSearch() {
    // The job is cancelled first, so it stops between requests; joining first would wait through
    // the rest of its pages.
    Cancel();
    if (job_.joinable())
        job_.join();
    // Queued lookups are dropped and running ones are waited for before the members they reach are
    // destroyed after this body.
    pool_.Stop(StopMode::DropQueued);
    WaitForIdlePool();
}

bool RankSearch::Start(const SearchRequest& request) {
    std::lock_guard lock(jobMutex_);
    if (jobRunning_)
        return false;
    if (job_.joinable())
        job_.join();  // the previous job has already finished its last step
    // The flag is set under the lock before the thread exists, so a Running or WaitDone call right
    // after Start already sees the job.
    jobRunning_ = true;
    run_.Reset();
    // The request is captured by copy, so the caller's object may go away as soon as Start
    // returns.
    job_ = std::thread([this, request] { RunJob(request); });
    return true;
}

bool RankSearch::WaitDone(std::optional<std::chrono::milliseconds> timeout) {
    std::unique_lock lock(jobMutex_);
    const auto done = [this] { return !jobRunning_; };
    if (!timeout) {
        jobEnded_.wait(lock, done);
        return true;
    }
    // Returns the predicate's value, so a job that ends just as the time runs out still counts as
    // done.
    return jobEnded_.wait_for(lock, *timeout, done);
}

bool RankSearch::Running() const {
    std::lock_guard lock(jobMutex_);
    return jobRunning_;
}

void RankSearch::DropQueuedLookups() {
    // Cancels first, then empties the queue without waiting for the lookups that are still
    // running.
    Cancel();
    pool_.Stop(StopMode::DropQueuedNoWait);
}

}  // namespace jdrank
