#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "search/search_listener.h"

namespace jdrank {

// The result of the running search (the last one once it has ended) and the list lock that
// guards it. Every change is told to the listener with the lock held, so that whoever else
// holds the lock (the window's lists, the result tools) sees rows, shops and hits in order.
class ResultStore {
  public:
    explicit ResultStore(SearchListener& listener) : listener_(listener) {}
    ResultStore(const ResultStore&) = delete;
    ResultStore& operator=(const ResultStore&) = delete;

    // The list lock: held by every method below; callers hold it too around steps that must
    // not be split (a row's listing with the posting of its lookup).
    std::recursive_mutex& Lock() const { return lock_; }

    // Empties the result for a new search from `source` and tells the listener it started.
    void Begin(const SearchRequest& request, std::string_view source);
    // Numbers the row (overall rank, and organic rank when it is not an ad), appends it and
    // tells the listener; returns its place in the list (0-based).
    int Append(ItemRow row);
    // A copy of the row at `index`.
    ItemRow Row(int index) const;
    // Completes the row's shop id when it has none.
    void CompleteShopId(int index, const std::string& shopId);
    // Writes the row's shop with how its lookup went, and records a hit when the shop is the
    // wanted one.
    void SetShop(int index, const std::string& shop, Outcome status, const std::string& reason);
    // Rows whose lookup never ran (the search was stopped) say so instead of waiting for ever.
    void MarkUnrunLookups();

    void AddPage(const PageOutcome& page);
    // What the pages were read with (region, browser, session), as the source tells it at the end.
    void SetContext(const ReadingContext& context);
    void AddLogLine(const std::string& line);
    // Whether a hit in the price range has been recorded in this search.
    bool HitInRange() const;

    // Closes the result: its end time, whether it was stopped, the hits in rank order with
    // their report lines, the summary line (returned, and told as a log line).
    std::string Finish(bool stopped);
    SearchResult Copy() const;

  private:
    void RecordHit(int index);

    SearchListener& listener_;
    mutable std::recursive_mutex lock_;  // guards the fields below
    SearchResult result_;
    int organicCount_ = 0;  // products listed so far that are not ads
    bool hitInRange_ = false;
};

}  // namespace jdrank
