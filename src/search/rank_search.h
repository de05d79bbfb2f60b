#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "pool/thread_pool.h"
#include "search/page_source.h"
#include "search/result_store.h"
#include "search/search_listener.h"
#include "search/search_request.h"
#include "search/search_run.h"
#include "search/shop_cache.h"
#include "search/shop_lookups.h"

namespace jdrank {

// The rank search engine: runs one SearchRequest at a time on a job thread, lists the products
// of each result page and finds their shops, and reports every step to its listener. The results
// are kept until the next search starts.
//
// Its parts: the state of the running search (SearchRun), its result with the list lock
// (ResultStore), and the shop lookups on a pool of workers (ShopLookups, with their ShopGroups).
// The engine owns the job thread and the pool.
//
// The pool's lookups reach the engine made last, until it is destroyed: the window program
// makes one at start-up; tests and the command line make one per search.
//
// Each search reads its pages from a page source made by the engine's source factory when the
// search starts (plain HTTP unless another factory is given) and dropped, its browser closed,
// when the search has ended.
class RankSearch {
  public:
    // Searches share `shops` with whoever else holds it; a fresh cache when null.
    explicit RankSearch(SearchListener* listener = nullptr,
                        std::shared_ptr<ShopCache> shops = nullptr,
                        PageSourceFactory sources = nullptr);
    // Ends the running search: the job stops between requests and is joined, queued lookups are
    // dropped and running ones are waited for.
    ~RankSearch();
    RankSearch(const RankSearch&) = delete;
    RankSearch& operator=(const RankSearch&) = delete;

    // Starts the job thread for `request`. Never blocks on the previous search (the job retires
    // it first). False, with nothing done, while a job still runs.
    bool Start(const SearchRequest& request);

    // The Stop button: no further request, queued lookups dropped; the job ends as soon as the
    // running requests have, with the result incomplete ("已停止"). Never blocks.
    void Cancel() { run_.Cancel(); }

    // Waits until the current search, its lookups included, has ended; false on time-out.
    bool WaitDone(std::optional<std::chrono::milliseconds> timeout = {});
    bool Running() const;

    // Drops the queued lookups without waiting (the program is closing).
    void DropQueuedLookups();

    using Progress = SearchProgress;
    Progress CurrentProgress() const { return run_.CurrentProgress(); }
    // A copy of the last search's results so far.
    SearchResult Result() const { return results_.Copy(); }

    // Held around each row's listing with the posting of its lookup, around a lookup's row read,
    // shop write and hit recording; whoever reads or changes what listeners built from these
    // events (the window's lists, the result tools) holds it too.
    std::recursive_mutex& ListLock() { return results_.Lock(); }

    // The factory of the later searches' sources; only while no search runs.
    void SetPageSources(PageSourceFactory sources);

  private:
    void RunJob(const SearchRequest& request);
    void ScanPages(const SearchRequest& request);
    void RetirePreviousSearch();
    void WaitForIdlePool();
    void FinishJob();

    SearchListener& listener_;
    ThreadPool pool_;
    ResultStore results_;
    SearchRun run_;
    ShopLookups lookups_;

    mutable std::mutex jobMutex_;  // guards the job's fields below
    std::condition_variable jobEnded_;
    std::thread job_;
    bool jobRunning_ = false;
    PageSourceFactory sources_;
};

}  // namespace jdrank
