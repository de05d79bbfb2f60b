#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "search/outcome.h"
#include "search/reading_context.h"
#include "search/search_request.h"
#include "search/search_rows.h"

namespace jdrank {

// How one result page went.
struct PageOutcome {
    int page = 0;
    bool received = false;             // the joined half pages hold the site's marker
    int products = 0;                  // item rows the page gave
    Outcome status = Outcome::Failed;  // ok only when both halves came
    std::string
        reason{};      // why not ok: "login", "verify", "rate-limited", "http-403", "timeout"...
    int attempts = 0;  // requests made for the page's halves
};

// What a search found: every item row with its shop, every hit (in rank order once it has ended),
// the log lines and the pages scanned.
struct SearchResult {
    SearchRequest request{};
    std::chrono::system_clock::time_point startedAt{};
    std::chrono::system_clock::time_point finishedAt{};
    // Every page and every lookup that ran was ok and nothing was blocked or stopped.
    bool complete = false;
    std::vector<ItemRow> items{};
    std::vector<HitRow> hits{};
    // The notes on pages that were not ok, as they came, then the report lines of the hits in
    // the price range in rank order, then the summary line.
    std::vector<std::string> log{};
    std::vector<PageOutcome> pages{};
    bool stopped = false;      // the user stopped the search
    std::string summary{};     // the closing line: pages and lookups by outcome, hits in range
    std::string source{};      // where the pages came from: "http" or "browser"
    ReadingContext context{};  // the region, browser and session the pages were read with
};

// How far a running search has come.
struct SearchProgress {
    int pagesScanned = 0;
    int lookupsPosted = 0;
    int lookupsFinished = 0;
};

// What the engine tells about a running search. Every call comes from the search's job thread or
// from a pool worker; the ones marked "list lock held" are made with the engine's list lock
// held, so they are serialised with each other and with whoever else holds that lock. A
// listener must not start or wait for a search from within a call.
class SearchListener {
  public:
    virtual ~SearchListener() = default;

    // The previous search has been retired; this one's rows follow. List lock held.
    virtual void OnStarted(const SearchRequest& /*request*/) {}
    // A progress text for the status bar.
    virtual void OnStatus(const std::string& /*text*/) {}
    // The counts changed: a page was scanned, a lookup posted or finished. Calls from several
    // threads may overtake each other; the last one of a search is not always the highest.
    virtual void OnProgress(const SearchProgress& /*progress*/) {}
    // A page has been fetched (or not) and its rows listed, before the stop test.
    virtual void OnPage(const PageOutcome& /*page*/) {}
    // A product was listed; its lookup is posted before the lock is left. List lock held.
    virtual void OnItemAppended(const ItemRow& /*row*/) {}
    // A lookup wrote the row's shop. List lock held.
    virtual void OnShopResolved(const ItemRow& /*row*/) {}
    // A product of the wanted shop; `item` is its row. List lock held.
    virtual void OnHit(const HitRow& /*hit*/, const ItemRow& /*item*/) {}
    // A hit report line (without a line break), right after its hit. List lock held.
    virtual void OnLogLine(const std::string& /*line*/) {}
    // The search has ended, its lookups included; the summary line has been shown. `result` is
    // the finished search's result.
    virtual void OnFinished(const SearchResult& /*result*/) {}
};

}  // namespace jdrank
