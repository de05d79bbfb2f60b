#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "history/store.h"
#include "search/rank_search.h"
#include "shell/ui_model.h"
#include "workflow/batch_run.h"

namespace jdrank {

// The watch list over a shared store: its due pairs are claimed as the workers claim them.
struct ClaimRun {
    std::string db;      // the postgresql:// address
    SearchRequest base;  // the window's settings; keyword, shop and pages come from a claim
    std::string worker;  // recorded with each run: "host name:profile"
    std::chrono::seconds lease{600};
    std::function<void(const std::string&)> say = {};  // a line for the log box
    // Told of each run recorded (and its claim finished), on the batch's thread.
    std::function<void(history::Store&, const history::RunRecord&, std::int64_t id)> recorded = {};
    std::function<void()> ended = {};  // told on the batch's thread when it has ended
};

// A pair whose claim finished this recently is not made due again by the window's 全部运行.
inline constexpr std::chrono::seconds kFreshRun = std::chrono::minutes(10);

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
    // Starts taking part in the claims of a shared store: every listed pair not read within
    // kFreshRun is made due, then due pairs are claimed one after another until none is left; a
    // pair another worker holds is skipped, said once. False, with nothing started, while a
    // batch runs.
    bool StartClaims(ClaimRun run, std::chrono::milliseconds pause);
    // No further search; the running one goes on unless the engine is cancelled too.
    void Cancel();
    bool Running() const;
    // Waits for the batch's thread; only when no search will keep it waiting.
    void Join();

  private:
    workflow::BatchSteps Steps();
    void RunClaimsHere(const ClaimRun& run, std::chrono::milliseconds pause,
                       const std::shared_ptr<std::atomic<bool>>& cancelled);
    // The batch's end: the status bar's caption or `ended`, and the Search button back.
    void Ended(const std::string& ended);

    RankSearch& search_;
    ui::UiModel& ui_;
    mutable std::mutex mutex_;
    bool running_ = false;
    std::shared_ptr<workflow::BatchRun> batch_;           // the running or last batch
    std::shared_ptr<std::atomic<bool>> claimsCancelled_;  // the running or last claim run
    std::mutex startMutex_;  // a claimed pair's search starts, or its run is cancelled first
    std::thread thread_;
};

}  // namespace jdrank
