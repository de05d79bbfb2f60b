#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_listener.h"
#include "search/search_page_parser.h"
#include "search/site_fetch.h"

namespace jdrank {

// What a page source may use of the running search: its request, whether it was stopped, a
// pause that a stop ends, the log box and the status bar.
class SearchContext {
  public:
    virtual ~SearchContext() = default;
    virtual const SearchRequest& Request() const = 0;
    virtual bool Cancelled() const = 0;
    // Waits `pause` unless the search is stopped first; false when it was.
    virtual bool PauseUnlessCancelled(std::chrono::milliseconds pause) = 0;
    virtual void LogLine(const std::string& line) = 0;
    virtual void Status(const std::string& text) = 0;
};

// One result page as a source read it: how it went and its products in the order shoppers see
// them.
struct SourcePage {
    PageOutcome outcome{};
    std::vector<ProductEntry> products{};
    int blocksOverMatchLimit = 0;  // product blocks the regex engine gave up on
    // The source cannot go on (the browser would not start or has gone): no later page is asked.
    bool endsSearch = false;
};

// Where a search takes its result pages and item pages from: plain HTTP requests, or a browser
// running the site's scripts. A search runs on one source, made when it starts and dropped when
// it ends. ReadPage is called on the job thread only, ItemPage on pool workers at the same time.
class PageSource {
  public:
    virtual ~PageSource() = default;
    // "http" or "browser": the reports say which was used.
    virtual std::string_view Name() const = 0;
    // Reads page `pageNumber` (1-based) of the search.
    virtual SourcePage ReadPage(SearchContext& search, int pageNumber) = 0;
    // One request for an item page at `address`; the body as bytes with the response's headers.
    virtual SiteResponse ItemPage(const std::string& address) = 0;
    // What the pages were read with, as far as the source knows it; asked once the search's
    // pages and lookups have ended.
    virtual ReadingContext Context() { return {}; }
};

// Makes the source of a search as it starts (on the job thread); `stop` is set when the search is
// stopped, so that requests in flight can end early.
using PageSourceFactory =
    std::function<std::unique_ptr<PageSource>(const SearchRequest&, const std::atomic<bool>* stop)>;

}  // namespace jdrank
