#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/ui/ui_model.h"
#include "pool/thread_pool.h"
#include "search/row_colouring.h"
#include "search/search_state.h"
#include "search/site_hosts.h"

namespace jdrank {

// The rank search engine: the Search button's handler, the search job with its page scans, and
// the shop lookups it posts to its pool. One engine is the process-wide one at a time (the
// lookup routine is a plain task callback that finds its engine through Current()); the shell
// makes one at start-up, a test makes a fresh one per case.
class RankSearch {
  public:
    RankSearch(ui::UiModel& ui, RowColouring& colours);
    // Ends the running search: the job stops between requests and is joined, queued lookups are
    // dropped and running ones are waited for.
    ~RankSearch();
    RankSearch(const RankSearch&) = delete;
    RankSearch& operator=(const RankSearch&) = delete;

    // The engine lookup tasks report to; nullptr when none exists.
    static RankSearch* Current();

    void SetHosts(const SiteHosts& hosts);
    SiteHosts Hosts() const;

    // Called by StartRankSearch on the clicking thread to save the edit boxes; none by default.
    void SetSaveEditBoxes(std::function<void()> save);

    // Called on the job thread after each page scan, before the stop test (tests use it to
    // hold the job until a lookup has recorded its hit).
    void SetPageScannedHook(std::function<void(int pageNumber)> hook);

    // The Search button's handler: captures the wanted shop (编辑框2) and the stop box,
    // saves the edit boxes, starts the job thread and disables 按钮1. Never blocks on the
    // previous search (the job retires it). False, with nothing done, while a job still runs.
    bool StartRankSearch();

    // Waits until the current job has shown "任务完成"; false on time-out.
    bool WaitJobDone(std::optional<std::chrono::milliseconds> timeout = {});
    // Waits until the job is done and no lookup is queued or running; false on time-out.
    bool WaitLookupsDone(std::optional<std::chrono::milliseconds> timeout = {});
    bool JobRunning() const;
    bool LookupsDone() const;

    // Pages the last job scanned, and lookups posted / finished by it.
    int PagesScanned() const;
    struct LookupCounts {
        int posted = 0;
        int finished = 0;
    };
    LookupCounts Lookups() const;

    SearchState& State() { return state_; }
    ThreadPool& Pool() { return pool_; }
    ui::UiModel& Ui() { return ui_; }
    RowColouring& Colours() { return colours_; }

    // Steps of the job, called on the job thread and on pool workers; public for the task
    // routine and for the page scan.
    bool Cancelled() const { return cancelled_.load(); }
    void PostLookup(int rowIndex, int pageNumber);
    void RunLookup(int rowIndex, int pageNumber);

  private:
    struct Capture {
        std::string wantedShop;
        bool stopOnHit = false;
    };
    void RunJob(const Capture& capture);
    void RetirePreviousSearch();
    void FinishJob();
    void NotifyProgress();

    ui::UiModel& ui_;
    RowColouring& colours_;
    SearchState state_;
    ThreadPool pool_;

    mutable std::mutex mutex_;  // guards the fields below
    std::condition_variable progress_;
    SiteHosts hosts_;
    std::function<void()> saveEditBoxes_;
    std::function<void(int)> pageScannedHook_;
    std::thread job_;
    bool jobRunning_ = false;
    int pagesScanned_ = 0;
    LookupCounts lookups_;
    std::atomic<bool> cancelled_{false};
};

// The lookup task routine posted to the pool: value1 = item row index, value2 = page number.
void ShopLookupTask(std::int32_t rowIndex, std::int32_t pageNumber);

}  // namespace jdrank
