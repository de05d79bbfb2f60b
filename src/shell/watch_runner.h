#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/rank_search.h"
#include "shell/ui_model.h"
#include "workflow/batch_run.h"

namespace jdrank {

// Runs the watch list's searches as a batch through the window's engine, on a thread of its
// own. The status bar's first part names the pair being searched ("2/3 苹果6s / 店") while a
// batch runs and shows its caption again afterwards; the Search button stays disabled from the
// first search to the batch's end. A search the user stops ends the batch.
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
    workflow::BatchSteps Steps();

    RankSearch& search_;
    ui::UiModel& ui_;
    mutable std::mutex mutex_;
    bool running_ = false;
    std::shared_ptr<workflow::BatchRun> batch_;  // the running or last batch
    std::thread thread_;
};

}  // namespace jdrank
