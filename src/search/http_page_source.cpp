#include "search/http_page_source.h"

#include <algorithm>
#include <future>

#include "search/block_back_off.h"
#include "search/empty_page.h"
#include "search/item_page_parser.h"
#include "site/markers.h"
#include "site/page_address.h"
#include "site/region.h"
#include "site/site_session.h"
#include "web/text_encodings.h"

namespace jdrank {

namespace {

constexpr int kHalfPageTries = 5;

struct HalfPage {
    Outcome outcome = Outcome::Failed;
    std::string reason;
    int attempts = 0;
    std::string text;  // decoded, when ok
};

bool HasMarker(const std::string& text) {
    return text.find(site::kSiteMarker) != std::string::npos;
}

// One half page: tried up to five times while it fails (a time-out only twice), and waited out
// with growing pauses while the site rate-limits or asks for verification. A login wall is not
// tried again.
HalfPage FetchHalfPage(SiteSession& session, SearchContext& search, int pageNumber,
                       const std::string& address) {
    HalfPage half;
    int timeouts = 0;
    BlockBackOff backOff(search.Request().rateLimitPause);
    while (half.attempts < kHalfPageTries && !search.Cancelled()) {
        SiteResponse response = session.Get(address);
        ++half.attempts;
        half.outcome = response.outcome;
        half.reason = response.reason;
        if (response.outcome == Outcome::Ok) {
            half.text = DecodeUtf8(response.body);
            if (HasMarker(half.text))
                return half;
            half.outcome = Outcome::Failed;
            half.reason = "no-marker";
        } else if (response.outcome == Outcome::Blocked) {
            if (response.reason == "login" || !backOff.Wait(search, pageNumber, response.reason))
                return half;
            --half.attempts;  // waiting out a block is not a failed try
            continue;
        } else if (response.timedOut && ++timeouts > 1) {
            return half;
        }
    }
    if (search.Cancelled() && half.outcome != Outcome::Ok) {
        half.outcome = Outcome::Failed;
        half.reason = "stopped";
    }
    return half;
}

// Both halves ok: ok; either blocked: blocked; else failed, with the first reason.
PageOutcome Combine(int pageNumber, const HalfPage& first, const HalfPage& second) {
    PageOutcome page{.page = pageNumber, .attempts = first.attempts + second.attempts};
    for (const HalfPage* half : {&first, &second}) {
        if (half->outcome == Outcome::Blocked) {
            page.status = Outcome::Blocked;
            page.reason = half->reason;
            return page;
        }
    }
    page.status = first.outcome == Outcome::Ok && second.outcome == Outcome::Ok ? Outcome::Ok
                                                                                : Outcome::Failed;
    page.reason = first.outcome != Outcome::Ok ? first.reason : second.reason;
    if (page.status == Outcome::Ok)
        page.reason.clear();
    page.received = HasMarker(first.text) || HasMarker(second.text);
    return page;
}

// A page that came whole but gave no product is never "not found", unless it is the site's own
// "no results" page.
void NoteEmptyPage(PageOutcome& page, const std::string& pageText) {
    if (page.status != Outcome::Ok || page.products > 0)
        return;
    if (auto reason = EmptyPageReason(pageText)) {
        page.status = Outcome::Failed;
        page.reason = std::move(*reason);
    }
}

// The request's cookies with the region cookie, when a region is asked for.
std::optional<std::vector<Cookie>> CookiesOf(const SearchRequest& request) {
    if (request.region.empty())
        return request.cookies;
    std::vector<Cookie> cookies = request.cookies.value_or(std::vector<Cookie>());
    std::erase_if(cookies, [](const Cookie& c) { return c.name == site::kRegionCookie; });
    cookies.push_back(site::RegionCookie(request.hosts, request.region));
    return cookies;
}

bool HoldsSessionCookie(const std::optional<std::vector<Cookie>>& cookies) {
    if (!cookies)
        return false;
    return std::any_of(cookies->begin(), cookies->end(), [](const Cookie& cookie) {
        return std::find(std::begin(site::kSessionCookies), std::end(site::kSessionCookies),
                         cookie.name) != std::end(site::kSessionCookies);
    });
}

}  // namespace

HttpPageSource::HttpPageSource(const SearchRequest& request, const std::atomic<bool>* stop)
    : session_(CookiesOf(request), request.timeout, stop),
      context_{.region = request.region, .loggedIn = HoldsSessionCookie(request.cookies)} {}

SourcePage HttpPageSource::ReadPage(SearchContext& search, int pageNumber) {
    const SearchRequest& request = search.Request();
    // The two halves are fetched at once: never more than two search requests in flight.
    const std::int64_t secondHalf = 2 * static_cast<std::int64_t>(pageNumber);
    const std::string& host = request.hosts.searchHost;
    auto first =
        std::async(std::launch::async, FetchHalfPage, std::ref(session_), std::ref(search),
                   pageNumber, site::HalfPageAddress(host, request.keyword, secondHalf - 1));
    const HalfPage second = FetchHalfPage(session_, search, pageNumber,
                                          site::HalfPageAddress(host, request.keyword, secondHalf));
    const HalfPage firstHalf = first.get();

    SourcePage page{.outcome = Combine(pageNumber, firstHalf, second)};
    // Rows of the halves that came, in page order.
    const std::string pageText = firstHalf.text + second.text;
    SearchPageReading reading = ReadSearchPage(pageText, request.hosts.itemHost);
    page.outcome.products = static_cast<int>(reading.products.size());
    NoteEmptyPage(page.outcome, pageText);
    page.products = std::move(reading.products);
    page.blocksOverMatchLimit = reading.blocksOverMatchLimit;
    return page;
}

}  // namespace jdrank
