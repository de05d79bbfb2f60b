#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "search/search_listener.h"

namespace jdrank::workflow {

// The progress text of a batch's search: "2/3 苹果6s / Qarvo数码专营店", with the region, shop id
// and SKU searched when set: two pairs of one keyword and shop in two regions read apart.
std::string BatchProgress(std::size_t number, std::size_t count, const SearchRequest& request);
// "苹果6s / Qarvo数码专营店（配送地区 19-1601-3633-0）": the search's pair as PairLabel says it.
std::string SearchLabel(const SearchRequest& request);

// What a batch does for each of its searches.
struct BatchSteps {
    // Starts the search without waiting for it; false when it cannot (the batch ends, stopped).
    // Called with the batch's lock held, so once Cancel has returned no further search starts.
    std::function<bool(const SearchRequest&)> start;
    // Waits for the started search's end and gives its result.
    std::function<SearchResult()> finish;
    // Told before each search starts: its number from 1, the count and the request.
    std::function<void(std::size_t number, std::size_t count, const SearchRequest&)> starting = {};
    // Told after each search with its result: recording, report lines.
    std::function<void(const SearchResult&)> finished = {};
};

// How a batch ended.
struct BatchEnd {
    std::size_t searched = 0;  // searches that ran to their end
    bool allComplete = true;   // each of them was complete and none was left out
    bool stopped = false;      // stopped by the user: no further search ran
    // A search met the site's login wall, which every later search would meet too: no further
    // search ran.
    bool loginBlocked = false;
    // Searches that sent nothing because the browser profile rests after a block (冷却中): not
    // failures of their pairs' ranks. When the rest ends.
    std::size_t resting = 0;
    std::optional<std::chrono::system_clock::time_point> restingUntil{};
};

// The site asked for a login in this search (a page or a lookup was blocked for it).
bool BlockedByLogin(const SearchResult& result);

// The line a batch that a login wall ended says once: after which search, and how many did not
// run; empty for a batch that did not end so.
std::string BatchEndText(const BatchEnd& end, std::size_t count);

// "2 组冷却中，未搜索 (浏览器配置冷却中，14:32 之后再试)": the batch's pairs that sent nothing.
std::string RestingText(const BatchEnd& end);

// Runs the searches of a list one after another, with a polite jittered pause (±50 %) between
// them (none after a search that sent nothing because the profile rests). A search the user
// stopped, a Cancel, or a login wall ends the batch. One batch per object; Cancel may come from
// any thread, before the batch or during it.
class BatchRun {
  public:
    BatchEnd Run(const std::vector<SearchRequest>& requests, std::chrono::milliseconds pause,
                 const BatchSteps& steps);
    // No further search, and a pause under way ends at once; the running search goes on unless
    // its engine is stopped too.
    void Cancel();

  private:
    bool PauseUnlessCancelled(std::chrono::milliseconds pause);
    bool StartUnlessCancelled(const SearchRequest& request, const BatchSteps& steps);

    std::mutex mutex_;
    std::condition_variable cancelledChanged_;
    bool cancelled_ = false;
};

}  // namespace jdrank::workflow
