#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "search/page_source.h"
#include "search/result_store.h"
#include "search/search_listener.h"

namespace jdrank {

// The state of the running search that its job thread, its lookups on the pool and its page
// source share: the request, the stop flag, the progress counts and the page source. An engine
// keeps one and each search begins it afresh. What it logs goes into the result.
class SearchRun : public SearchContext {
  public:
    using Progress = SearchProgress;

    SearchRun(SearchListener& listener, ResultStore& results)
        : listener_(listener), results_(results) {}
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // A new search is about to start: not stopped, nothing counted.
    void Reset();
    // The search runs `request` on `source`; on the job thread, before any page is read.
    void Begin(const SearchRequest& request, std::unique_ptr<PageSource> source);
    // Drops the source (its browser, if any, is closed) once no lookup can use it.
    void EndSource() { source_.reset(); }
    PageSource& Source() { return *source_; }

    // The Stop button: set once, read by every wait and request of the search.
    void Cancel();
    const std::atomic<bool>& StopFlag() const { return cancelled_; }

    // Changes the counts and tells the listener (outside the counts' lock).
    void Count(void (*change)(Progress&));
    Progress CurrentProgress() const;
    // Waits until every lookup posted so far has finished, or the search is stopped.
    void WaitForLookups();

    const SearchRequest& Request() const override { return request_; }
    bool Cancelled() const override { return cancelled_.load(); }
    bool PauseUnlessCancelled(std::chrono::milliseconds pause) override;
    void LogLine(const std::string& line) override { results_.AddLogLine(line); }
    // Sources may report from both half pages' threads at once; listeners hear one at a time.
    void Status(const std::string& text) override;

  private:
    SearchListener& listener_;
    ResultStore& results_;
    // Written by Begin only, while no lookup runs; read by the job, its source and its lookups.
    SearchRequest request_;
    std::unique_ptr<PageSource> source_;
    std::atomic<bool> cancelled_{false};
    std::mutex statusMutex_;  // one status text at a time

    mutable std::mutex countsMutex_;  // guards counts_; changed_ is told of counts and the stop
    std::condition_variable changed_;
    Progress counts_;
};

}  // namespace jdrank
