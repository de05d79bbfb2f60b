#include "browser/browser_page_source.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include "browser/browser_finder.h"
#include "browser/browser_login.h"
#include "browser/browser_profile.h"
#include "browser/cool_down.h"
#include "browser/shopper_identity.h"
#include "platform/text/printable_text.h"
#include "search/jittered_pause.h"
#include "site/block_signs.h"
#include "site/list_answer.h"
#include "site/page_address.h"
#include "site/region.h"
#include "web/cookie.h"
#include "web/site_address.h"
#include "web/url_helpers.h"

namespace jdrank::browser {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kPoll = milliseconds(50);
// The longest a single command is waited for (a page's deadline cuts it shorter).
constexpr auto kCommandWait = milliseconds(10'000);
// A list that has not grown for this long, with no list request under way, is complete; a page
// that has drawn no card yet is given longer, its script may still be on its way.
constexpr auto kSettle = milliseconds(1000);
constexpr auto kSettleWithoutCards = milliseconds(3000);
// The mouse wheel: one turn of a few notches, a turn at most this often, at this point.
constexpr double kWheelStep = 600;
constexpr auto kWheelEvery = milliseconds(150);
constexpr double kPointerX = 640;
constexpr double kPointerY = 400;
// On the site's own hosts a reader looks at the first rows before scrolling on: 1–3 s.
constexpr auto kReaderPause = milliseconds(2000);
// A page asks for two list answers; a page that asks for many more is not followed further, and
// an answer longer than this is not read.
constexpr std::size_t kMostListRequests = 16;
constexpr std::size_t kLongestListAnswer = 4u * 1024 * 1024;
// Turns of the wheel and looks for the pager before it is given up.
constexpr int kPagerTries = 12;
// The item page's markup that is read: more than any item page has.
constexpr std::size_t kLongestItemPage = 16u * 1024 * 1024;
constexpr const char* kItemPageScript =
    "document.documentElement ? document.documentElement.outerHTML.slice(0, 4000000) : ''";
constexpr auto kRegionCookieLife = std::chrono::hours(24 * 365);
constexpr std::string_view kItemPageHeaders = "Content-Type: text/html; charset=utf-8\r\n";
constexpr const char* kWorldName = "jdrank";
// The profile's note of the address form that showed the right pages.
constexpr const char* kFormFile = "jdrank-page-form";

SourcePage Finished(int pageNumber, Outcome status, std::string reason) {
    return {.outcome = {.page = pageNumber, .status = status, .reason = std::move(reason)}};
}

}  // namespace

// What one page load has shown so far, and when its reading must end.
struct BrowserPageSource::Reading {
    struct ListRequest {
        int status = 0;
        bool ended = false;  // finished or failed
        bool read = false;
    };
    explicit Reading(Clock::time_point end) : deadline(end) {}

    Clock::time_point deadline;
    std::optional<std::string> block;
    std::string failure;                       // why the page did not open
    std::map<std::string, ListRequest> lists;  // by request id
    std::map<std::string, ProductEntry> answered;
    std::set<long long> halves;  // the half pages the list requests asked for
    int answers = 0;             // list answers read
    std::string staleSku;        // the first card of the page shown before the pager was clicked

    bool ListsUnderWay() const {
        for (const auto& [id, list] : lists) {
            if (!list.ended)
                return true;
        }
        return false;
    }
    milliseconds Remaining() const {
        return std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    }
};

BrowserPageSource::BrowserPageSource(const SearchRequest& request, BrowserSourceOptions options,
                                     const std::atomic<bool>* stop)
    : request_(request), options_(std::move(options)), stop_(stop) {}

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
    if (auto problem = PrepareProfile(options_.profile)) {
        launchError = std::move(*problem);
    } else {
        browser_ = Browser::Launch({.program = options_.program,
                                    .profile = options_.profile,
                                    .headless = options_.headless,
                                    .window = options_.window,
                                    .startAddress = kIdentityPage,
                                    .stop = [stop = stop_] { return stop && stop->load(); }},
                                   launchError);
        if (browser_ && (!browser_->Tab("Network.enable").ok || !PresentAsShopper(*browser_))) {
            launchError = Stopped() ? "stopped" : "浏览器没有应答";
            browser_.reset();
        }
        // A browser that started meanwhile on the same profile, named as such.
        if (!browser_ && launchError != "stopped") {
            if (const auto holder = ProfileHolder(options_.profile))
                launchError = "浏览器配置文件夹正被另一个运行中的浏览器使用（进程 " +
                              std::to_string(*holder) + "）：请先关闭那个浏览器";
        }
    }
    if (!browser_) {
        if (launchError != "stopped")
            startError_ = launchError;
        error = launchError;
        return false;
    }
    startError_.reset();
    frameId_.clear();
    world_ = 0;
    shownPage_ = 0;
    LoadForm();
    SeedCookies();
    ReadBrowserContext();
    return true;
}

// The session's cookies, each for the host or domain it names and only when that is the search
// or item host's, with its Secure and HttpOnly flags; their values go nowhere else.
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
    std::vector<std::string> siteHosts;
    for (const std::string& host : {request_.hosts.searchHost, request_.hosts.itemHost})
        siteHosts.push_back(UrlHost(SiteAddress(host, "/")));
    for (const Cookie& cookie : *request_.cookies) {
        const bool forTheSite = std::any_of(siteHosts.begin(), siteHosts.end(), [&](const auto& h) {
            return CookieDomainCovers(cookie, h);
        });
        if (!forTheSite)
            continue;
        Json params = {{"name", cookie.name},
                       {"value", cookie.value},
                       {"path", cookie.path},
                       {"secure", cookie.secure},
                       {"httpOnly", cookie.httpOnly}};
        if (cookie.hostOnly) {
            const std::string port = cookie.port > 0 ? ":" + std::to_string(cookie.port) : "";
            params["url"] = SiteAddress(cookie.domain + port, cookie.path);
        } else {
            params["domain"] = "." + cookie.domain;
        }
        browser_->Tab("Network.setCookie", params);
    }
}

void BrowserPageSource::LoadForm() {
    std::ifstream file(options_.profile / kFormFile);
    std::string name;
    std::getline(file, name);
    form_ = site::FormNamed(name).value_or(site::PageForm::HalfPages);
}

void BrowserPageSource::SaveForm() {
    std::ofstream(options_.profile / kFormFile, std::ios::trunc) << site::FormName(form_) << '\n';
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

// The end of a reading that the user, the browser or its renderer brought about.
std::optional<SourcePage> BrowserPageSource::Interrupted(int pageNumber) {
    if (Stopped())
        return Finished(pageNumber, Outcome::Failed, "stopped");
    if (browser_->Crashed())
        return Gone(pageNumber, "browser-crashed");
    if (browser_->Gone())
        return Gone(pageNumber, "browser-exited");
    return std::nullopt;
}

CdpReply BrowserPageSource::TabCall(std::string_view method, const Json& params,
                                    const Reading& reading) {
    const milliseconds left = reading.Remaining();
    if (left <= milliseconds(0))
        return {.error = "timeout"};
    return browser_->Tab(method, params, std::min(left, kCommandWait));
}

// Runs `expression` in jdrank's own world of the shown document, where the page's scripts cannot
// change what jdrank's scripts use; its text answer, when it is one no longer than `longest`.
std::optional<std::string> BrowserPageSource::Evaluate(const std::string& expression,
                                                       const Reading& reading,
                                                       std::size_t longest) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (frameId_.empty()) {
            const CdpReply tree = TabCall("Page.getFrameTree", Json::object(), reading);
            frameId_ = tree.result.value("frameTree", Json::object())
                           .value("frame", Json::object())
                           .value("id", "");
        }
        if (world_ == 0 && !frameId_.empty()) {
            const CdpReply made =
                TabCall("Page.createIsolatedWorld",
                        {{"frameId", frameId_}, {"worldName", kWorldName}}, reading);
            world_ = made.result.value("executionContextId", 0);
        }
        if (world_ == 0)
            return std::nullopt;
        const CdpReply reply = TabCall(
            "Runtime.evaluate",
            {{"expression", expression}, {"contextId", world_}, {"returnByValue", true}}, reading);
        if (!reply.ok) {
            // The document changed under the world: a new one is made for the new document.
            if (reply.error.find("context") != std::string::npos)
                world_ = 0;
            else
                return std::nullopt;
            continue;
        }
        const Json value = reply.result.value("result", Json::object()).value("value", Json());
        if (reply.result.contains("exceptionDetails") || !value.is_string() ||
            value.get_ref<const std::string&>().size() > longest)
            return std::nullopt;
        return value.get<std::string>();
    }
    return std::nullopt;
}

void BrowserPageSource::TakeEvents(Reading& reading) {
    for (const CdpEvent& event : browser_->TakeEvents()) {
        const std::string id = event.params.value("requestId", "");
        if (event.method == "Network.requestWillBeSent") {
            const Json& request = event.params.value("request", Json::object());
            const std::string url = request.value("url", "");
            if (event.params.value("type", "") == "Document") {
                world_ = 0;  // a new document comes
                if (!reading.block)
                    reading.block = site::BlockOfAddress(url);
            }
            if (url.find(site::kListRequestSign) != std::string::npos &&
                reading.lists.size() < kMostListRequests) {
                reading.lists[id];
                const std::string post = request.value("postData", "");
                if (const auto half = site::ListRequestHalf(url, post))
                    reading.halves.insert(*half);
                const auto area = site::AreaOfListRequest(url, post);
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
        const CdpReply body = TabCall("Network.getResponseBody", {{"requestId", id}}, reading);
        const bool base64 = body.result.value("base64Encoded", false);
        const Json& text = body.result.value("body", Json());
        const bool readable = !base64 && text.is_string() &&
                              text.get_ref<const std::string&>().size() <= kLongestListAnswer;
        site::ListAnswer answer =
            site::ReadListAnswer(list.status, readable ? text.get_ref<const std::string&>() : "");
        ++reading.answers;
        if (answer.refusal && !reading.block)
            reading.block = answer.refusal;
        reading.answered.merge(answer.products);
    }
}

std::optional<site::PageState> BrowserPageSource::PageState(const Reading& reading) {
    const auto text = Evaluate(site::PageStateScript(), reading, site::kLongestAnswer);
    return text ? site::ReadPageState(*text) : std::nullopt;
}

// Opens `address`; false when the browser has gone.
bool BrowserPageSource::Navigate(const std::string& address, Reading& reading) {
    browser_->TakeEvents();  // what the previous page left
    world_ = 0;
    shownPage_ = 0;
    const CdpReply reply = TabCall("Page.navigate", {{"url", address}}, reading);
    if (!reply.ok)
        return !browser_->Gone();
    // The browser's words, shown in the log.
    reading.failure = PrintableText(reply.result.value("errorText", ""));
    TakeEvents(reading);
    return true;
}

// Turns the mouse wheel over the page, as a reader scrolls.
void BrowserPageSource::Wheel(double pixels, const Reading& reading) {
    TabCall("Input.dispatchMouseEvent",
            {{"type", "mouseWheel"},
             {"x", kPointerX},
             {"y", kPointerY},
             {"deltaX", 0},
             {"deltaY", pixels}},
            reading);
}

void BrowserPageSource::Click(double x, double y, const Reading& reading) {
    TabCall("Input.dispatchMouseEvent", {{"type", "mouseMoved"}, {"x", x}, {"y", y}}, reading);
    for (const char* type : {"mousePressed", "mouseReleased"})
        TabCall("Input.dispatchMouseEvent",
                {{"type", type}, {"x", x}, {"y", y}, {"button", "left"}, {"clickCount", 1}},
                reading);
}

// Scrolls the page's own pager into view and clicks its link to `pageNumber` (or 下一页);
// false when the page shows none.
bool BrowserPageSource::ClickPager(int pageNumber, Reading& reading) {
    const auto before = PageState(reading);
    if (!before || before->cards.empty())
        return false;
    reading.staleSku = before->cards.front().sku;
    for (int tries = 0; tries < kPagerTries && !Stopped(); ++tries) {
        std::optional<site::PagerTarget> target;
        for (const bool next : {false, true}) {
            const auto text =
                Evaluate(site::PagerTargetScript(pageNumber, next), reading, site::kLongestAnswer);
            target = text ? site::ReadPagerTarget(*text) : std::nullopt;
            if (!target || target->found)
                break;
        }
        if (!target)
            return false;
        if (!target->found) {
            const auto state = PageState(reading);
            if (!state || state->atEnd)
                return false;
            Wheel(kWheelStep, reading);
            continue;
        }
        const double middle = target->y + target->height / 2;
        if (middle < 0 || middle > target->viewHeight) {
            Wheel(middle - target->viewHeight / 2, reading);
            std::this_thread::sleep_for(kWheelEvery);
            continue;
        }
        browser_->TakeEvents();  // what came before the click belongs to the previous page
        Click(target->x + target->width / 2, middle, reading);
        return true;
    }
    return false;
}

// Page `pageNumber` as the page shows it, once its list has stopped growing and its list
// requests have ended; its products when it shows halves 2N-1 and 2N.
SourcePage BrowserPageSource::ReadShown(int pageNumber, Reading& reading) {
    const milliseconds readerPause = ReaderPause(request_.hosts.searchHost);
    auto lastGrowth = Clock::now();
    std::optional<Clock::time_point> firstCards;
    auto lastWheel = Clock::now() - kWheelEvery;
    std::size_t cards = 0;
    std::optional<site::PageState> state;
    for (;;) {
        if (auto interrupted = Interrupted(pageNumber))
            return *interrupted;
        TakeEvents(reading);
        FetchListBodies(reading);
        if (!reading.block && !reading.failure.empty())
            return Finished(pageNumber, Outcome::Failed, reading.failure);
        if (!reading.block && (state = PageState(reading))) {
            if (!reading.staleSku.empty() && !state->cards.empty() &&
                state->cards.front().sku == reading.staleSku) {
                state->cards.clear();  // the previous page's cards, not yet replaced
                state->total = 0;
            }
            reading.block = site::BlockOfPage(*state);
            softBlock_ = reading.block && state->softBlock;
        }
        if (reading.block)
            return Finished(pageNumber, Outcome::Blocked, *reading.block);
        if (state && state->total > site::kCardsPerPage)
            return Finished(pageNumber, Outcome::Failed, "implausible");
        const auto now = Clock::now();
        if (state && state->cards.size() > cards) {
            cards = state->cards.size();
            lastGrowth = now;
            firstCards = firstCards.value_or(now);
        }
        const bool underWay = reading.ListsUnderWay();
        const bool settled =
            cards > 0 ? (cards >= static_cast<std::size_t>(site::kCardsPerPage) ||
                         now - lastGrowth >= kSettle) &&
                            (reading.answers > 0 || now - lastGrowth >= kSettleWithoutCards)
                      : (reading.answers > 0 || (state && state->loaded)) &&
                            now - lastGrowth >= kSettleWithoutCards;
        if (state && !underWay && settled)
            break;
        if (now >= reading.deadline)
            return Finished(pageNumber, Outcome::Failed, "timeout");
        if (state && firstCards && !state->atEnd && now >= *firstCards + readerPause &&
            now - lastWheel >= kWheelEvery) {
            Wheel(kWheelStep, reading);
            lastWheel = now;
        }
        std::this_thread::sleep_for(kPoll);
    }
    return Verified(pageNumber, reading, *state);
}

// The page's products, when its list requests asked for halves 2N-1 and 2N (or the first of
// them alone, on a short last page); else the page is the wrong one.
SourcePage BrowserPageSource::Verified(int pageNumber, const Reading& reading,
                                       const site::PageState& state) {
    const long long first = 2LL * pageNumber - 1;
    const bool rightHalves =
        reading.halves.contains(first) &&
        std::all_of(reading.halves.begin(), reading.halves.end(),
                    [&](long long half) { return half == first || half == first + 1; });
    if (!rightHalves && !(state.cards.empty() && state.noResults))
        return Finished(pageNumber, Outcome::Failed, "wrong-page");
    SourcePage page = Finished(pageNumber, Outcome::Ok, {});
    page.outcome.received = true;
    for (const site::Card& card : state.cards) {
        if (card.sku.empty())
            continue;
        const auto answered = reading.answered.find(card.sku);
        page.products.push_back(
            site::JoinCard(card, answered == reading.answered.end() ? nullptr : &answered->second));
    }
    if (page.products.empty() && !state.noResults) {
        page.outcome.status = Outcome::Failed;
        page.outcome.reason = "no-products";
    }
    return page;
}

SourcePage BrowserPageSource::ReadAt(int pageNumber, site::PageForm form,
                                     Clock::time_point deadline) {
    Reading reading(deadline);
    const std::string address =
        site::PageAddress(request_.hosts.searchHost, request_.keyword, pageNumber, form);
    if (!Navigate(address, reading))
        return Gone(pageNumber, "browser-exited");
    return ReadShown(pageNumber, reading);
}

// Page `pageNumber`: through the pager from the page before it when the tab shows that one, else
// (or when the pager led elsewhere) by its address; by the other address form once when the
// address showed other halves.
SourcePage BrowserPageSource::ReadOnce(int pageNumber) {
    const auto deadline = Clock::now() + request_.timeout;
    if (pageNumber > 1 && shownPage_ == pageNumber - 1) {
        Reading reading(deadline);
        shownPage_ = 0;
        if (ClickPager(pageNumber, reading)) {
            SourcePage page = ReadShown(pageNumber, reading);
            if (page.outcome.reason != "wrong-page") {
                if (page.outcome.status == Outcome::Ok)
                    shownPage_ = pageNumber;
                return page;
            }
        } else if (auto interrupted = Interrupted(pageNumber)) {
            return *interrupted;
        }
    }
    SourcePage page = ReadAt(pageNumber, form_, deadline);
    const site::PageForm other = site::OtherForm(form_);
    if (page.outcome.reason == "wrong-page" &&
        site::PageAddress(request_.hosts.searchHost, request_.keyword, pageNumber, other) !=
            site::PageAddress(request_.hosts.searchHost, request_.keyword, pageNumber, form_)) {
        page = ReadAt(pageNumber, other, deadline);
        if (page.outcome.status == Outcome::Ok) {
            form_ = other;
            SaveForm();
        }
    }
    if (page.outcome.status == Outcome::Ok)
        shownPage_ = pageNumber;
    return page;
}

SourcePage BrowserPageSource::ReadPage(SearchContext& search, int pageNumber) {
    std::lock_guard lock(tab_);
    if (auto resting = Resting(pageNumber))
        return *resting;  // nothing goes to the site
    if (Stopped())
        return Finished(pageNumber, Outcome::Failed, "stopped");
    std::string error;
    if (!EnsureStarted(error)) {
        if (error == "stopped")
            return Finished(pageNumber, Outcome::Failed, "stopped");
        // Said where the user looks: the status line (the command line's error output) and the
        // log box, besides the report.
        const std::string line = "浏览器未能启动：" + PrintableText(error);
        search.Status(line);
        search.LogLine(line);
        SourcePage page = Finished(pageNumber, Outcome::Failed, "browser-start");
        page.endsSearch = true;
        return page;
    }
    softBlock_ = false;
    SourcePage page = ReadOnce(pageNumber);
    page.outcome.attempts = 1;
    // A block is never tried again through the same profile: the site keeps watching it for
    // hours, and more requests deepen its suspicion.
    if (page.outcome.status == Outcome::Blocked)
        StartCoolDown(page);
    return page;
}

SiteResponse BrowserPageSource::ItemPage(const std::string& address) {
    std::lock_guard lock(tab_);
    if (Stopped())
        return {.outcome = Outcome::Failed, .reason = "stopped"};
    std::string error;
    if (!EnsureStarted(error))
        return {.outcome = Outcome::Failed, .reason = Stopped() ? "stopped" : "browser-start"};
    Reading reading(Clock::now() + request_.timeout);
    if (!Navigate(address, reading))
        return {.outcome = Outcome::Failed, .reason = "browser-exited"};
    for (;;) {
        if (auto interrupted = Interrupted(0))
            return {.outcome = Outcome::Failed, .reason = interrupted->outcome.reason};
        TakeEvents(reading);
        if (reading.block || !reading.failure.empty())
            break;
        const auto state = PageState(reading);
        if (state && (reading.block = site::BlockOfPage(*state)))
            break;
        if (state && state->ready)
            break;
        if (Clock::now() >= reading.deadline)
            return {.outcome = Outcome::Failed, .reason = "timeout", .timedOut = true};
        std::this_thread::sleep_for(kPoll);
    }
    if (reading.block)
        return {.outcome = Outcome::Blocked, .reason = *reading.block};
    if (!reading.failure.empty())
        return {.outcome = Outcome::Failed, .reason = reading.failure};
    const auto html = Evaluate(kItemPageScript, reading, kLongestItemPage);
    if (!html) {
        if (auto interrupted = Interrupted(0))
            return {.outcome = Outcome::Failed, .reason = interrupted->outcome.reason};
        return {.outcome = Outcome::Failed, .reason = "timeout", .timedOut = true};
    }
    return {.outcome = Outcome::Ok, .body = *html, .headers = std::string(kItemPageHeaders)};
}

milliseconds ReaderPause(std::string_view searchHost) {
    return IsLoopbackSetting(searchHost) ? milliseconds(0) : JitteredPause(kReaderPause);
}

PageSourceFactory BrowserPageSources(BrowserSourceOptions options) {
    return [options](const SearchRequest& request,
                     const std::atomic<bool>* stop) -> std::unique_ptr<PageSource> {
        return std::make_unique<BrowserPageSource>(request, options, stop);
    };
}

}  // namespace jdrank::browser
