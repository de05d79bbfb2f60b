#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "browser/browser.h"
#include "search/page_source.h"
#include "site/page_address.h"
#include "site/page_script.h"

namespace jdrank::browser {

// What the browser source needs besides the search request.
struct BrowserSourceOptions {
    std::string program;            // the browser to start
    std::filesystem::path profile;  // its profile folder (created private when missing)
    bool headless = false;
    std::optional<BrowserWindow> window = std::nullopt;  // where a shown window opens
    // Where the profiles' cool-downs are kept; empty: none is kept or heeded.
    std::filesystem::path coolDownFile{};
    // Read even while the profile rests.
    bool ignoreCoolDown = false;
};

// Result pages read through a real browser that runs the site's scripts, as a shopper's browser
// would: no automation signs, the mouse wheel to scroll, the page's own pager to go on. The
// browser starts with the search's first page and is closed when the source is dropped (the
// search has ended). Page 1 (and any page the pager does not reach) opens its address; page N
// after page N-1 clicks the pager. The reader scrolls as cards arrive until the list stops
// growing, checks from the page's list requests that it shows halves 2N-1 and 2N (else it opens
// the other address form once, and keeps the form that works in the profile), and joins the
// cards, in document order, with the list answers by sku. Every wait ends at the page's
// deadline, and within a second of a stop. Item pages open in the same tab, one at a time. A
// session's cookies from the request are set for the hosts they name, with their flags.
// A session's region asked for is set as the site's region cookie. A verify page, a refused list
// request or a soft block ends the search at once, without another try, and puts the profile to
// rest (see cool_down.h); while it rests no page is asked for.
class BrowserPageSource : public PageSource {
  public:
    BrowserPageSource(const SearchRequest& request, BrowserSourceOptions options,
                      const std::atomic<bool>* stop = nullptr);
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
    bool Stopped() const { return stop_ != nullptr && stop_->load(); }
    bool EnsureStarted(std::string& error);
    void SeedCookies();
    void LoadForm();
    void SaveForm();
    SourcePage ReadOnce(int pageNumber);
    SourcePage ReadAt(int pageNumber, site::PageForm form,
                      std::chrono::steady_clock::time_point deadline);
    SourcePage ReadShown(int pageNumber, Reading& reading);
    SourcePage Verified(int pageNumber, const Reading& reading, const site::PageState& state);
    void ReadBrowserContext();
    std::optional<SourcePage> Resting(int pageNumber);
    void StartCoolDown(const SourcePage& page);
    bool Navigate(const std::string& address, Reading& reading);
    bool ClickPager(int pageNumber, Reading& reading);
    void Wheel(double pixels, const Reading& reading);
    void Click(double x, double y, const Reading& reading);
    CdpReply TabCall(std::string_view method, const Json& params, const Reading& reading);
    std::optional<std::string> Evaluate(const std::string& expression, const Reading& reading,
                                        std::size_t longest);
    void TakeEvents(Reading& reading);
    void FetchListBodies(Reading& reading);
    std::optional<site::PageState> PageState(const Reading& reading);
    SourcePage Gone(int pageNumber, std::string reason);
    std::optional<SourcePage> Interrupted(int pageNumber);

    const SearchRequest request_;
    const BrowserSourceOptions options_;
    const std::atomic<bool>* const stop_;
    std::mutex tab_;  // one page at a time in the one tab; guards the fields below
    std::unique_ptr<Browser> browser_;
    std::optional<std::string> startError_;
    std::string frameId_;  // the tab's main frame
    int world_ = 0;        // jdrank's own world in the shown document; 0 until made
    int shownPage_ = 0;    // the result page the tab shows, verified; 0 for none
    site::PageForm form_ = site::PageForm::HalfPages;
    ReadingContext context_;
    bool softBlock_ = false;  // the last block was the soft block inside the page
};

// How long a reader looks at a page's first rows before scrolling to its second half: 1–3 s,
// drawn anew each time, on the site's own hosts; no pause on a loopback stand-in or the demo.
std::chrono::milliseconds ReaderPause(std::string_view searchHost);

// A factory for the engine: every search gets a browser source with these options, stopped by
// the search's stop flag.
PageSourceFactory BrowserPageSources(BrowserSourceOptions options);

}  // namespace jdrank::browser
