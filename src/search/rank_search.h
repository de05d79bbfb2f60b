#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "pool/thread_pool.h"
#include "search/page_source.h"
#include "search/search_listener.h"
#include "search/search_request.h"
#include "search/shop_cache.h"

namespace jdrank {

// The rank search engine: runs one SearchRequest at a time on a job thread, lists the products
// of each result page and finds their shops, and reports every step to its listener. The results
// are kept until the next search starts.
//
// A product's shop comes from the first of: its tile on the result page, the shop cache, the
// cached name of the shop id its tile shows, or a lookup of its item page on a pool of workers.
// Products whose tiles show the same shop id and no name share one lookup: one item page per
// shop id, tried again through the next product of that shop while it fails.
//
// One engine at a time is the process-wide one. The pool's task routine carries only two
// integers (the row and the page), so a lookup finds its engine through Current(): the engine
// made last, until it is destroyed. The window program makes one at start-up; tests and the
// command line make one per search.
//
// Each search reads its pages from a page source made by the engine's source factory when the
// search starts (plain HTTP unless another factory is given) and dropped, its browser closed,
// when the search has ended.
class RankSearch : public SearchContext {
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

    // The engine lookup tasks report to; nullptr when none exists.
    static RankSearch* Current();

    // Starts the job thread for `request`. Never blocks on the previous search (the job retires
    // it first). False, with nothing done, while a job still runs.
    bool Start(const SearchRequest& request);

    // The Stop button: no further request, queued lookups dropped; the job ends as soon as the
    // running requests have, with the result incomplete ("已停止"). Never blocks.
    void Cancel();

    // Waits until the current search, its lookups included, has ended; false on time-out.
    bool WaitDone(std::optional<std::chrono::milliseconds> timeout = {});
    bool Running() const;

    // Drops the queued lookups without waiting (the program is closing).
    void DropQueuedLookups();

    using Progress = SearchProgress;
    Progress CurrentProgress() const;
    // A copy of the last search's results so far.
    SearchResult Result() const;

    // Held around each row's listing with the posting of its lookup, around a lookup's row read,
    // shop write and hit recording; whoever reads or changes what listeners built from these
    // events (the window's lists, the result tools) holds it too.
    std::recursive_mutex& ListLock() { return listLock_; }

    // The factory of the later searches' sources; only while no search runs.
    void SetPageSources(PageSourceFactory sources);

    // Steps of the job, called on the job thread and on pool workers.
    bool Cancelled() const override { return cancelled_.load(); }
    const SearchRequest& Request() const override { return result_.request; }  // job thread only
    SearchListener& Listener() { return *listener_; }
    PageSource& Source() { return *source_; }  // the running search's
    // Appends the row (its shop and shop id as the tile shows them, when it does) and gives it
    // its shop or posts its lookup.
    void ListProduct(ItemRow row);
    void LogLine(const std::string& line) override;  // a line for the log box
    // Sources may report from both half pages' threads at once; listeners hear one at a time.
    void Status(const std::string& text) override {
        std::lock_guard lock(statusMutex_);
        listener_->OnStatus(text);
    }
    void RunLookup(int rowIndex, int pageNumber);
    ShopCache& Shops() { return *shops_; }
    // Waits `pause` unless the search is cancelled first; false when it was.
    bool PauseUnlessCancelled(std::chrono::milliseconds pause) override;

  private:
    void RunJob(const SearchRequest& request);
    void ScanPages(const SearchRequest& request);
    void RetirePreviousSearch();
    void WaitForIdlePool();
    void WaitForLookups();
    void SkipUnrunLookups();
    void PostLookup(int rowIndex, int pageNumber);
    bool FindKnownShop(ItemRow& row) const;
    void FinishLookup(int rowIndex, Outcome outcome, std::string reason,
                      const std::string& pageText);
    // How a lookup ended: its outcome and, when not ok, why.
    struct LookupEnd {
        Outcome outcome;
        std::string reason;
    };
    void SettleShopGroup(const std::string& shopId, int rowIndex, const LookupEnd& end,
                         const std::string& shop);
    void SetShop(int rowIndex, const std::string& shop, Outcome status, const std::string& reason);
    void RecordHit(int rowIndex);
    void FinishJob();
    // Changes the counts and tells the listener (outside the engine's own lock).
    void Count(void (*change)(Progress&));

    SearchListener* listener_;
    ThreadPool pool_;

    // Guards result_ (rows, hits, log), organicCount_ and shopGroups_.
    mutable std::recursive_mutex listLock_;
    SearchResult result_;
    int organicCount_ = 0;  // products listed so far that are not ads
    // Shop ids whose lookup is under way: the rows that wait for its name, and those whose own
    // lookup failed.
    struct ShopGroup {
        std::vector<int> waiting;
        std::vector<int> failed;
    };
    std::map<std::string, ShopGroup> shopGroups_;
    std::shared_ptr<ShopCache> shops_;

    std::mutex statusMutex_;
    mutable std::mutex mutex_;  // guards the fields below
    std::condition_variable progress_;
    std::thread job_;
    bool jobRunning_ = false;
    Progress counts_;
    PageSourceFactory sources_;
    std::unique_ptr<PageSource> source_;  // the running search's pages and item pages
    std::atomic<bool> hitFound_{false};
    std::atomic<bool> cancelled_{false};
};

// The lookup task routine posted to the pool: value1 = item row index, value2 = page number.
void ShopLookupTask(std::int32_t rowIndex, std::int32_t pageNumber);

}  // namespace jdrank
