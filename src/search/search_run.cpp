/*
 * Holds the stop flag and progress counts of one search under a mutex, with a condition variable
 * that wakes every wait on a count change or a stop. PauseUnlessCancelled and WaitForLookups sleep
 * on it, while Count and Cancel notify it.
 */
#include "search/search_run.h"

namespace jdrank {

void SearchRun::Reset() {
    std::lock_guard lock(countsMutex_);
    cancelled_.store(false);
    counts_ = {};
}

void SearchRun::Begin(const SearchRequest& request, std::unique_ptr<PageSource> source) {
    request_ = request;
    source_ = std::move(source);
}

void SearchRun::Cancel() {
    std::lock_guard lock(countsMutex_);
    cancelled_.store(true);
    changed_.notify_all();
}

bool SearchRun::PauseUnlessCancelled(std::chrono::milliseconds pause) {
    std::unique_lock lock(countsMutex_);
    // Returns true when the whole pause passed without a stop, and false as soon as Cancel wakes
    // it.
    return !changed_.wait_for(lock, pause, [this] { return cancelled_.load(); });
}

void SearchRun::Count(void (*change)(Progress&)) {
    Progress now;
    {
        std::lock_guard lock(countsMutex_);
        change(counts_);
        now = counts_;
        changed_.notify_all();
    }
    // The listener is called after the lock is released, so it may call CurrentProgress without
    // deadlocking.
    listener_.OnProgress(now);
}

SearchRun::Progress SearchRun::CurrentProgress() const {
    std::lock_guard lock(countsMutex_);
    return counts_;
}

void SearchRun::WaitForLookups() {
    std::unique_lock lock(countsMutex_);
    changed_.wait(lock, [this] {
        // Every Count notifies, so this check runs again after each finished lookup.
        return cancelled_.load() || counts_.lookupsFinished == counts_.lookupsPosted;
    });
}

void SearchRun::Status(const std::string& text) {
    std::lock_guard lock(statusMutex_);
    listener_.OnStatus(text);
}

}  // namespace jdrank
