#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "search/rank_search.h"
#include "shell/ui_model.h"

namespace jdrank {

// The status bar's first part while a batch runs: "2/3 苹果6s / Qarvo数码专营店".
std::string BatchProgress(std::size_t number, std::size_t count, const SearchRequest& request);

// Runs the watch list's searches one after another through the window's engine, on a thread of
// its own, with a polite jittered pause between them. The status bar's first part names the
// pair being searched while a batch runs and shows its caption again afterwards; the Search
// button stays disabled from the first search to the batch's end. A search the user stops ends
// the batch.
class WatchRunner {
  public:
    WatchRunner(RankSearch& search, ui::UiModel& ui) : search_(search), ui_(ui) {}
    ~WatchRunner();
    WatchRunner(const WatchRunner&) = delete;
    WatchRunner& operator=(const WatchRunner&) = delete;

    // Starts the batch; false, with nothing started, while one runs or when there is nothing.
    bool Start(std::vector<SearchRequest> requests, std::chrono::milliseconds pause);
    // No further search; the running one goes on unless the engine is cancelled too.
    void Cancel();
    bool Running() const;
    // Waits for the batch's thread; only when no search will keep it waiting.
    void Join();

  private:
    void Run(const std::vector<SearchRequest>& requests, std::chrono::milliseconds pause);
    bool PauseUnlessCancelled(std::chrono::milliseconds pause);
    bool StartUnlessCancelled(const SearchRequest& request, const std::string& progress);

    RankSearch& search_;
    ui::UiModel& ui_;
    mutable std::mutex mutex_;
    std::condition_variable cancelledChanged_;
    bool running_ = false;
    bool cancelled_ = false;
    std::thread thread_;
};

}  // namespace jdrank
