#include "search/result_page_scan.h"

#include <algorithm>
#include <cstdint>
#include <future>

#include "search/empty_page.h"
#include "search/item_page_parser.h"
#include "search/jittered_pause.h"
#include "search/rank_search.h"
#include "search/search_page_parser.h"
#include "search/search_summary.h"
#include "web/site_address.h"
#include "web/text_encodings.h"

namespace jdrank {

namespace {

constexpr int kHalfPageTries = 5;
// Rate limits and verification pages are waited out for about twelve first pauses in all (three
// doubling waits), and never longer than a minute.
constexpr int kBlockPatiencePauses = 12;
constexpr auto kMaxBlockPatience = std::chrono::milliseconds(60'000);

struct HalfPage {
    Outcome outcome = Outcome::Failed;
    std::string reason;
    int attempts = 0;
    std::string text;  // decoded, when ok
};

bool HasMarker(const std::string& text) {
    return text.find(kSiteMarker) != std::string::npos;
}

// One half page: tried up to five times while it fails (a time-out only twice), and waited out
// with growing pauses while the site rate-limits or asks for verification. A login wall is not
// tried again.
HalfPage FetchHalfPage(RankSearch& engine, const std::string& address) {
    HalfPage half;
    int timeouts = 0;
    std::chrono::milliseconds pause = engine.Request().rateLimitPause;
    const auto patience = std::min(kMaxBlockPatience, kBlockPatiencePauses * pause);
    std::chrono::milliseconds waited{0};
    while (half.attempts < kHalfPageTries && !engine.Cancelled()) {
        SiteResponse response = engine.Session().Get(address);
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
            const auto wait = JitteredPause(pause);
            if (response.reason == "login" || waited + wait > patience ||
                !engine.PauseUnlessCancelled(wait))
                return half;
            waited += wait;
            pause *= 2;
            --half.attempts;  // waiting out a block is not a failed try
            continue;
        } else if (response.timedOut && ++timeouts > 1) {
            return half;
        }
    }
    if (engine.Cancelled() && half.outcome != Outcome::Ok) {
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

std::string PageStatusText(const PageOutcome& page) {
    const std::string number = std::to_string(page.page);
    switch (page.status) {
        case Outcome::Ok:
            return "成功获取第 " + number + " 页数据,正在分析数据...";
        case Outcome::Blocked:
            return "第 " + number + " 页被网站拦截: " + ReasonText(page.reason);
        default:
            return "获取第 " + number + " 页数据,失败。原因: " + ReasonText(page.reason);
    }
}

// Products the regex engine gave up on are missing: the page is not ok, and the log says so.
void NoteUnreadProducts(RankSearch& engine, PageOutcome& page, int blocks) {
    engine.LogLine("第 " + std::to_string(page.page) + " 页有 " + std::to_string(blocks) +
                   " 个商品块超出正则匹配上限，未能读取");
    if (page.status == Outcome::Ok) {
        page.status = Outcome::Failed;
        page.reason = "match-limit";
    }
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

}  // namespace

std::string HalfPageAddress(const std::string& searchHost, const std::string& keyword,
                            std::int64_t halfPage) {
    return SiteAddress(searchHost, "/Search?keyword=" + EncodeKeyword(keyword) +
                                       "&enc=utf-8&page=" + std::to_string(halfPage));
}

PageOutcome ResultPageScan(RankSearch& engine, int pageNumber) {
    const SearchRequest& request = engine.Request();
    SearchListener& listener = engine.Listener();
    listener.OnStatus("正在获取第 " + std::to_string(pageNumber) + " 页数据...");

    // The two halves are fetched at once: never more than two search requests in flight.
    const std::int64_t secondHalf = 2 * static_cast<std::int64_t>(pageNumber);
    const std::string& host = request.hosts.searchHost;
    auto first = std::async(std::launch::async, FetchHalfPage, std::ref(engine),
                            HalfPageAddress(host, request.keyword, secondHalf - 1));
    const HalfPage second =
        FetchHalfPage(engine, HalfPageAddress(host, request.keyword, secondHalf));
    const HalfPage firstHalf = first.get();
    PageOutcome outcome = Combine(pageNumber, firstHalf, second);

    // Rows of the halves that came, in page order.
    const std::string pageText = firstHalf.text + second.text;
    const SearchPageReading reading = ReadSearchPage(pageText, request.hosts.itemHost);
    outcome.products = static_cast<int>(reading.products.size());
    NoteEmptyPage(outcome, pageText);
    listener.OnStatus(PageStatusText(outcome));
    if (outcome.status != Outcome::Ok)
        engine.LogLine(PageStatusText(outcome));
    if (reading.blocksOverMatchLimit > 0)
        NoteUnreadProducts(engine, outcome, reading.blocksOverMatchLimit);
    int position = 0;
    for (const ProductEntry& product : reading.products) {
        engine.ListProduct({.name = product.name,
                            .price = product.price,
                            .shopId = product.shopId,
                            .shop = product.shop,
                            .link = product.link,
                            .position = ++position,
                            .page = pageNumber,
                            .ad = product.ad});
    }
    return outcome;
}

}  // namespace jdrank
