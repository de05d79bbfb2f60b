#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "browser/browser.h"
#include "search/page_source.h"
#include "site/page_script.h"

namespace jdrank::browser {

// What the browser source needs besides the search request.
struct BrowserSourceOptions {
    std::string program;            // the browser to start
    std::filesystem::path profile;  // its profile folder (created private when missing)
    bool headless = false;
    // Where the profiles' cool-downs are kept; empty: none is kept or heeded.
    std::filesystem::path coolDownFile{};
    // Read even while the profile rests.
    bool ignoreCoolDown = false;
};

// Result pages read through a real browser that runs the site's scripts. The browser starts with
// the search's first page and is closed when the source is dropped (the search has ended). Page
// N opens the address of today's first half page (page=2N-1, as the site counts half pages),
// scrolls until its 60 cards are drawn or the list stops growing, and joins the cards, in
// document order, with the list answers the page's script received, by sku. Item pages open in
// the same tab, one page at a time. A session's cookies from the request are set in the browser
// for the search and item hosts only, and so is the region asked for (the site's region cookie).
// A verify page, a refused list request or a soft block ends the search at once, without another
// try, and puts the profile to rest (see cool_down.h); while it rests no page is asked for.
class BrowserPageSource : public PageSource {
  public:
    BrowserPageSource(const SearchRequest& request, BrowserSourceOptions options);
    ~BrowserPageSource() override;

    std::string_view Name() const override { return "browser"; }
    SourcePage ReadPage(SearchContext& search, int pageNumber) override;
    SiteResponse ItemPage(const std::string& address) override;
    // The region the page's list requests named, the browser's version, whether the profile
    // held a session, and the end of a rest the search started or met.
    ReadingContext Context() override;

    // The browser's process id while it runs, else -1 (for tests).
    long BrowserProcessId();

  private:
    struct Reading;
    bool EnsureStarted(std::string& error);
    void SeedCookies();
    void ReadBrowserContext();
    std::optional<SourcePage> Resting(int pageNumber);
    void StartCoolDown(const SourcePage& page);
    SourcePage ReadOnce(SearchContext& search, int pageNumber);
    bool Navigate(const std::string& address, Reading& reading);
    void TakeEvents(Reading& reading);
    void FetchListBodies(Reading& reading);
    std::optional<site::PageState> PageState();
    SourcePage Gone(int pageNumber, std::string reason);

    const SearchRequest request_;
    const BrowserSourceOptions options_;
    std::mutex tab_;  // one page at a time in the one tab; guards the fields below
    std::unique_ptr<Browser> browser_;
    std::optional<std::string> startError_;
    ReadingContext context_;
    bool softBlock_ = false;  // the last block was the soft block inside the page
};

// A factory for the engine: every search gets a browser source with these options.
PageSourceFactory BrowserPageSources(BrowserSourceOptions options);

}  // namespace jdrank::browser
