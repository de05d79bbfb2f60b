#include "browser/browser_page_source.h"

#include <map>
#include <thread>

#include "browser/browser_finder.h"
#include "browser/browser_login.h"
#include "browser/cool_down.h"
#include "platform/text/printable_text.h"
#include "site/block_signs.h"
#include "site/list_answer.h"
#include "site/page_address.h"
#include "site/region.h"
#include "web/cookie.h"
#include "web/site_address.h"

namespace jdrank::browser {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPoll = std::chrono::milliseconds(50);
// A list that has not grown for this long, with no list request under way, is complete; a page
// that has drawn no card yet is given longer, its script may still be on its way.
constexpr auto kSettle = std::chrono::milliseconds(1000);
constexpr auto kSettleWithoutCards = std::chrono::milliseconds(3000);
constexpr auto kRegionCookieLife = std::chrono::hours(24 * 365);
constexpr std::string_view kItemPageHeaders = "Content-Type: text/html; charset=utf-8\r\n";

SourcePage Finished(int pageNumber, Outcome status, std::string reason) {
    return {.outcome = {.page = pageNumber, .status = status, .reason = std::move(reason)}};
}

}  // namespace

// What one page load has shown so far.
struct BrowserPageSource::Reading {
    struct ListRequest {
        int status = 0;
        bool ended = false;  // finished or failed
        bool read = false;
    };
    std::optional<std::string> block;
    std::string failure;                       // why the page did not open
    std::map<std::string, ListRequest> lists;  // by request id
    std::map<std::string, ProductEntry> answered;

    bool ListsUnderWay() const {
        for (const auto& [id, list] : lists) {
            if (!list.ended)
                return true;
        }
        return false;
    }
};

BrowserPageSource::BrowserPageSource(const SearchRequest& request, BrowserSourceOptions options)
    : request_(request), options_(std::move(options)) {}

BrowserPageSource::~BrowserPageSource() {
    std::lock_guard lock(tab_);
    browser_.reset();
}

long BrowserPageSource::BrowserProcessId() {
    std::lock_guard lock(tab_);
    return browser_ ? browser_->ProcessId() : -1;
}

bool BrowserPageSource::EnsureStarted(std::string& error) {
    if (browser_)
        return true;
    if (startError_) {
        error = *startError_;
        return false;
    }
    std::string launchError;
    if (!MakePrivateFolder(options_.profile)) {
        launchError = "cannot create the profile folder " + options_.profile.string();
    } else {
        browser_ = Browser::Launch({.program = options_.program,
                                    .profile = options_.profile,
                                    .headless = options_.headless},
                                   launchError);
        if (browser_ && !browser_->Tab("Network.enable").ok) {
            launchError = "the browser does not answer";
            browser_.reset();
        }
    }
    if (!browser_) {
        startError_ = launchError;
        error = launchError;
        return false;
    }
    startError_.reset();
    SeedCookies();
    ReadBrowserContext();
    return true;
}

// The session's cookies, for the search and item hosts only; their values go nowhere else.
void BrowserPageSource::SeedCookies() {
    if (!request_.region.empty()) {
        // Kept for a year, so that the profile keeps the region as a shopper's browser does.
        const Cookie region = site::RegionCookie(request_.hosts, request_.region);
        const auto expires = std::chrono::duration_cast<std::chrono::seconds>(
            (std::chrono::system_clock::now() + kRegionCookieLife).time_since_epoch());
        browser_->Tab("Network.setCookie",
                      {{"name", region.name},
                       {"value", region.value},
                       {"domain", region.hostOnly ? region.domain : "." + region.domain},
                       {"path", "/"},
                       {"expires", expires.count()}});
    }
    if (!request_.cookies)
        return;
    for (const std::string& host : {request_.hosts.searchHost, request_.hosts.itemHost}) {
        const std::string url = SiteAddress(host, "/");
        for (const Cookie& cookie : *request_.cookies) {
            if (!CookieGoesTo(cookie, url))
                continue;
            browser_->Tab("Network.setCookie", {{"name", cookie.name},
                                                {"value", cookie.value},
                                                {"url", url},
                                                {"path", cookie.path},
                                                {"secure", cookie.secure}});
        }
    }
}

// The browser's name and version, and whether the profile holds a session for the site.
void BrowserPageSource::ReadBrowserContext() {
    const CdpReply version = browser_->Call("Browser.getVersion");
    if (version.ok)
        context_.browser = version.result.value("product", "");
    const CdpReply cookies = browser_->Call("Storage.getCookies");
    if (cookies.ok)
        context_.loggedIn =
            HoldsSession(cookies.result.value("cookies", Json::array()), request_.hosts);
}

ReadingContext BrowserPageSource::Context() {
    std::lock_guard lock(tab_);
    return context_;
}

// A page not asked for because the profile rests; nullopt when it does not.
std::optional<SourcePage> BrowserPageSource::Resting(int pageNumber) {
    if (options_.coolDownFile.empty() || options_.ignoreCoolDown)
        return std::nullopt;
    const auto until = CoolDowns(options_.coolDownFile).Until(options_.profile);
    if (!until)
        return std::nullopt;
    context_.coolDownUntil = until;
    SourcePage page = Finished(pageNumber, Outcome::Blocked, "cool-down");
    page.endsSearch = true;
    return page;
}

// Puts the profile to rest after a block that calls for it.
void BrowserPageSource::StartCoolDown(const SourcePage& page) {
    const auto rest = CoolDownFor(page.outcome.reason, softBlock_);
    if (!rest || options_.coolDownFile.empty())
        return;
    // To the millisecond, as the file keeps it.
    const SystemTime until =
        std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now() + *rest);
    if (CoolDowns(options_.coolDownFile).Start(options_.profile, until))
        context_.coolDownUntil = until;
}

SourcePage BrowserPageSource::Gone(int pageNumber, std::string reason) {
    browser_.reset();  // closes what is left of it
    startError_ = reason;
    SourcePage page = Finished(pageNumber, Outcome::Failed, std::move(reason));
    page.endsSearch = true;
    return page;
}

void BrowserPageSource::TakeEvents(Reading& reading) {
    for (const CdpEvent& event : browser_->TakeEvents()) {
        const std::string id = event.params.value("requestId", "");
        if (event.method == "Network.requestWillBeSent") {
            const Json& request = event.params.value("request", Json::object());
            const std::string url = request.value("url", "");
            if (event.params.value("type", "") == "Document" && !reading.block)
                reading.block = site::BlockOfAddress(url);
            if (url.find(site::kListRequestSign) != std::string::npos) {
                reading.lists[id];
                const auto area = site::AreaOfListRequest(url, request.value("postData", ""));
                if (const auto region = area ? site::RegionOfArea(*area) : std::nullopt)
                    context_.region = *region;
            }
            continue;
        }
        const auto list = reading.lists.find(id);
        if (list == reading.lists.end())
            continue;
        if (event.method == "Network.responseReceived")
            list->second.status = event.params.value("response", Json::object()).value("status", 0);
        else if (event.method == "Network.loadingFinished")
            list->second.ended = true;
        else if (event.method == "Network.loadingFailed")
            list->second.ended = list->second.read = true;
    }
}

// The bodies of the list answers that have come in full.
void BrowserPageSource::FetchListBodies(Reading& reading) {
    for (auto& [id, list] : reading.lists) {
        if (!list.ended || list.read)
            continue;
        list.read = true;
        const CdpReply body = browser_->Tab("Network.getResponseBody", {{"requestId", id}});
        const bool base64 = body.result.value("base64Encoded", false);
        site::ListAnswer answer =
            site::ReadListAnswer(list.status, base64 ? "" : body.result.value("body", ""));
        if (answer.refusal && !reading.block)
            reading.block = answer.refusal;
        reading.answered.merge(answer.products);
    }
}

std::optional<site::PageState> BrowserPageSource::PageState() {
    const CdpReply reply = browser_->Tab(
        "Runtime.evaluate", {{"expression", site::PageStateScript()}, {"returnByValue", true}});
    const Json& value = reply.result.value("result", Json::object());
    if (!reply.ok || !value.contains("value") || !value["value"].is_string())
        return std::nullopt;
    return site::ReadPageState(value["value"].get<std::string>());
}

// Opens `address`; false when the browser has gone.
bool BrowserPageSource::Navigate(const std::string& address, Reading& reading) {
    browser_->TakeEvents();  // what the previous page left
    const CdpReply reply = browser_->Tab("Page.navigate", {{"url", address}}, request_.timeout);
    if (!reply.ok)
        return !browser_->Gone();
    const std::string failure = reply.result.value("errorText", "");
    TakeEvents(reading);
    reading.failure = PrintableText(failure);  // the browser's words, shown in the log
    return true;
}

SourcePage BrowserPageSource::ReadOnce(SearchContext& search, int pageNumber) {
    const std::string address =
        site::HalfPageAddress(request_.hosts.searchHost, request_.keyword, 2LL * pageNumber - 1);
    Reading reading;
    if (!Navigate(address, reading))
        return Gone(pageNumber, "browser-exited");
    const auto deadline = Clock::now() + request_.timeout;
    auto lastGrowth = Clock::now();
    std::size_t cards = 0;
    std::optional<site::PageState> state;
    for (;;) {
        if (search.Cancelled())
            return Finished(pageNumber, Outcome::Failed, "stopped");
        if (browser_->Gone())
            return Gone(pageNumber, "browser-exited");
        TakeEvents(reading);
        FetchListBodies(reading);
        if (!reading.block && !reading.failure.empty())
            return Finished(pageNumber, Outcome::Failed, reading.failure);
        if (!reading.block && (state = PageState())) {
            reading.block = site::BlockOfPage(*state);
            softBlock_ = reading.block && state->softBlock;
        }
        if (reading.block)
            return Finished(pageNumber, Outcome::Blocked, *reading.block);
        const bool underWay = reading.ListsUnderWay();
        if (state && state->cards.size() > cards) {
            cards = state->cards.size();
            lastGrowth = Clock::now();
        }
        const auto settle = cards == 0 ? kSettleWithoutCards : kSettle;
        if (state && !underWay &&
            (cards >= site::kCardsPerPage ||
             (state->complete && Clock::now() - lastGrowth >= settle)))
            break;
        if (Clock::now() >= deadline)
            return Finished(pageNumber, Outcome::Failed, "timeout");
        if (state && state->complete)
            browser_->Tab("Runtime.evaluate", {{"expression", site::kScrollScript}});
        std::this_thread::sleep_for(kPoll);
    }
    SourcePage page = Finished(pageNumber, Outcome::Ok, {});
    page.outcome.received = true;
    for (const site::Card& card : state->cards) {
        if (card.sku.empty())
            continue;
        const auto answered = reading.answered.find(card.sku);
        page.products.push_back(
            site::JoinCard(card, answered == reading.answered.end() ? nullptr : &answered->second));
    }
    if (page.products.empty() && !state->noResults) {
        page.outcome.status = Outcome::Failed;
        page.outcome.reason = "no-products";
    }
    return page;
}

SourcePage BrowserPageSource::ReadPage(SearchContext& search, int pageNumber) {
    std::lock_guard lock(tab_);
    if (auto resting = Resting(pageNumber))
        return *resting;  // nothing goes to the site
    std::string error;
    if (!EnsureStarted(error)) {
        search.LogLine("浏览器未能启动: " + PrintableText(error));
        SourcePage page = Finished(pageNumber, Outcome::Failed, "browser-start");
        page.endsSearch = true;
        return page;
    }
    softBlock_ = false;
    SourcePage page = ReadOnce(search, pageNumber);
    page.outcome.attempts = 1;
    // A block is never tried again through the same profile: the site keeps watching it for
    // hours, and more requests deepen its suspicion.
    if (page.outcome.status == Outcome::Blocked)
        StartCoolDown(page);
    return page;
}

SiteResponse BrowserPageSource::ItemPage(const std::string& address) {
    std::lock_guard lock(tab_);
    std::string error;
    if (!EnsureStarted(error))
        return {.outcome = Outcome::Failed, .reason = "browser-start"};
    Reading reading;
    if (!Navigate(address, reading) || browser_->Gone())
        return {.outcome = Outcome::Failed, .reason = "browser-exited"};
    const auto deadline = Clock::now() + request_.timeout;
    while (!reading.block && reading.failure.empty()) {
        const auto state = PageState();
        if (state && (reading.block = site::BlockOfPage(*state)))
            break;
        if (state && state->complete)
            break;
        if (Clock::now() >= deadline || browser_->Gone())
            return {.outcome = Outcome::Failed, .reason = "timeout", .timedOut = true};
        std::this_thread::sleep_for(kPoll);
        TakeEvents(reading);
    }
    if (reading.block)
        return {.outcome = Outcome::Blocked, .reason = *reading.block};
    if (!reading.failure.empty())
        return {.outcome = Outcome::Failed, .reason = reading.failure};
    const CdpReply html = browser_->Tab(
        "Runtime.evaluate",
        {{"expression", "document.documentElement.outerHTML"}, {"returnByValue", true}});
    const Json& value = html.result.value("result", Json::object());
    if (!html.ok || !value.contains("value") || !value["value"].is_string())
        return {.outcome = Outcome::Failed, .reason = "browser-exited"};
    return {.outcome = Outcome::Ok,
            .body = value["value"].get<std::string>(),
            .headers = std::string(kItemPageHeaders)};
}

PageSourceFactory BrowserPageSources(BrowserSourceOptions options) {
    return [options](const SearchRequest& request,
                     const std::atomic<bool>*) -> std::unique_ptr<PageSource> {
        return std::make_unique<BrowserPageSource>(request, options);
    };
}

}  // namespace jdrank::browser
