// What the engine makes of pages whose content is odd rather than missing: a trickle, garbage, a
// binary body, invalid UTF-8, another charset, no products, ten thousand products, a 1 MB name.
// Each case serves one odd half page of result page 1, or one odd item page, on a loopback
// site; the rest of the site is the demo site's. Every outcome is stated, with bounds on time
// and memory.
#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <sys/resource.h>
#endif

#include <chrono>
#include <functional>

#include "demosite/demo_catalogue.h"
#include "demosite/demo_pages.h"
#include "demosite/demo_site.h"
#include "platform/charset/charset.h"
#include "search/rank_search.h"
#include "support/raw_http_server.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;
using Reply = RawHttpServer::Reply;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kKeyword = "苹果6s";
constexpr auto kTimeout = 2s;
constexpr auto kLargeBodyTimeout = 30s;
constexpr auto kHangLimit = 90s;
// This is 400 MB, in the KB units that PeakRssKb returns.
constexpr long kMemoryLimitKb = 400 * 1024;  // peak growth over one search

// Which address a case replaces: the first half of result page 1, or the first product's item
// page.
enum class Place { Search, Item };

// The Content-Length is the body's byte count, so the client reads exactly this body and no more.
std::string Response(const std::string& body, const std::string& contentType) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string Utf8Page(const std::string& body) {
    return Response(body, "text/html; charset=utf-8");
}

// Bytes that never form the site's marker: a fixed pseudo-random sequence.
std::string Garbage(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 12345;
    for (char& byte : bytes) {
        // A linear congruential step modulo 2^32 with a fixed seed, so every run sends the same
        // bytes. The top eight bits of the state become each byte.
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// A shop cell titled 别家店, which never equals the wanted shop, so no tile can give a hit.
std::string Tile(const std::string& host, int id, const std::string& name) {
    const std::string link = "//" + host + "/" + std::to_string(id) + ".html";
    return "<li class=\"gl-item\">\n<div class=\"p-price\"><strong><em>￥</em><i>9.90</i></strong>"
           "</div>\n<div class=\"p-name\"><a href=\"" +
           link + "\">\n<em>" + name + "</em>\n</a></div>\n<a href=\"" + link +
           "#comment\">1</a>\n<div class=\"p-shop\"><a class=\"curr-shop\" title=\"别家店\">别家店"
           "</a></div>\n</li>\n";
}

std::string TilesPage(const std::string& tiles) {
    return "<html><head><title>苹果6s - 商品搜索 - 京东</title></head><body><ul>\n" + tiles +
           "</ul></body></html>";
}

// A page that starts and then comes one blank every 100 ms, for ever.
void SendTrickle(Reply& reply, const std::string&) {
    // The head promises 100000 bytes, but only a few arrive. The case still expects a time-out, so
    // the request's time-out must bound the whole read, not the gap between bytes.
    reply.Send("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n<html><title>京东");
    while (reply.Send(" "))
        reply.Pause(100ms);
}

void SendGarbage(Reply& reply, const std::string&) {
    // 10 << 20 is 10 MiB of garbage served as HTML. It is expected to be read and rejected for
    // lacking the marker, not to fail as too large.
    reply.Send(Response(Garbage(10 << 20), "text/html"));
}

struct ContentCase {
    std::string_view label;
    Place place;
    std::function<void(Reply&, const std::string& host)> send;
    Outcome pageStatus;  // result page 1
    std::string_view reason;
    int products;                             // of result page 1
    Outcome firstLookup;                      // the first product's shop status
    std::string firstName;                    // the first product's name, when it is checked
    std::string_view firstLookupReason = {};  // when not ok
    // Each request's; the large bodies get more, so that a loaded machine under a sanitizer
    // still reads them whole and the case tests their size, not the clock.
    std::chrono::milliseconds timeout = kTimeout;
};

std::vector<ContentCase> Cases() {
    // products counts both halves of page 1, and the untouched second half always gives 30. So 60
    // means the odd half gave its own 30, 30 means it gave none, 31 means one tile, and 10 030
    // means ten thousand tiles.
    return {
        {"trickle", Place::Search, SendTrickle, Outcome::Failed, "timeout", 30, Outcome::Ok, ""},
        {"10 MB of garbage",
         Place::Search,
         SendGarbage,
         Outcome::Failed,
         "no-marker",
         30,
         Outcome::Ok,
         "",
         {},
         kLargeBodyTimeout},
        {"a binary body", Place::Search,
         [](Reply& reply, const std::string&) {
             // The explicit length 16 keeps the embedded NUL bytes, which would otherwise end the
             // literal early. 64 KiB of zero bytes follow.
             reply.Send(Response(
                 std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(65536, '\0'),
                 "image/png"));
         },
         Outcome::Failed, "no-marker", 30, Outcome::Ok, ""},
        {"invalid UTF-8 between the tiles", Place::Search,
         [](Reply& reply, const std::string& host) {
             std::string page =
                 demo::SearchHalfPage(kKeyword, 1, host, demo::DemoMarkup::Tiles2024);
             // The loop inserts FF C0 80 before each </li>. The tag then starts 3 bytes later, so
             // searching from at + 8 skips the 3 inserted bytes plus the 5 of </li>, and each tag
             // is found once.
             for (auto at = page.find("</li>"); at != std::string::npos;
                  at = page.find("</li>", at + 8))
                 page.insert(at, "\xFF\xC0\x80");
             reply.Send(Utf8Page(page));
         },
         Outcome::Ok, "", 60, Outcome::Ok, demo::HalfPageProducts(kKeyword, 1)[0].name},
        {"a GBK search page", Place::Search,
         [](Reply& reply, const std::string& host) {
             // The expected no-marker outcome means the engine does not find the marker in a
             // GB18030-encoded result page, even one labelled gbk.
             reply.Send(Response(platform::Utf8ToGb18030(demo::SearchHalfPage(
                                     kKeyword, 1, host, demo::DemoMarkup::Tiles2024)),
                                 "text/html; charset=gbk"));
         },
         Outcome::Failed, "no-marker", 30, Outcome::Ok, ""},
        {"no products", Place::Search,
         [](Reply& reply, const std::string&) { reply.Send(Utf8Page(TilesPage(""))); }, Outcome::Ok,
         "", 30, Outcome::Ok, ""},
        {"ten thousand products", Place::Search,
         [](Reply& reply, const std::string& host) {
             std::string tiles;
             for (int id = 1; id <= 10'000; ++id)
                 tiles += Tile(host, id, "商品" + std::to_string(id));
             reply.Send(Utf8Page(TilesPage(tiles)));
         },
         Outcome::Ok, "", 10'030, Outcome::Ok, "商品1"},
        {"a 1 MB name", Place::Search,
         [](Reply& reply, const std::string& host) {
             // There are 512 KiB of blanks on each side of 长名, about 1 MiB of name in all. The
             // expected name is just 长名, so the blanks around a name are dropped.
             const std::string blanks(512 * 1024, ' ');
             reply.Send(Utf8Page(TilesPage(Tile(host, 1, blanks + "长名" + blanks))));
         },
         Outcome::Ok, "", 31, Outcome::Ok, "长名"},
        // Block words in a product's name do not make its page a block page.
        {"a product named Captcha 验证码学习卡", Place::Search,
         [](Reply& reply, const std::string& host) {
             reply.Send(Utf8Page(TilesPage(Tile(host, 1, "Captcha 验证码学习卡 访问频繁"))));
         },
         Outcome::Ok, "", 31, Outcome::Ok, "Captcha 验证码学习卡 访问频繁"},
        {"item page: trickle", Place::Item, SendTrickle, Outcome::Ok, "", 60, Outcome::Failed, "",
         "timeout"},
        {"item page: 10 MB of garbage", Place::Item, SendGarbage, Outcome::Ok, "", 60,
         Outcome::Failed, "", "no-marker", kLargeBodyTimeout},
        {"item page: invalid UTF-8 around the shop", Place::Item,
         [](Reply& reply, const std::string&) {
             // Invalid bytes in the title and around the link must not stop the class="name" link
             // from giving 星河店. The test checks that shop for every Ok item case.
             reply.Send(
                 Utf8Page("<html><title>京东\xFF</title>\xC0\x80<a class=\"name\" "
                          "href=\"//mall.jd.com/index-9.html\" target=\"_blank\" "
                          "title=\"星河店\">星河店</a>\xFE</html>"));
         },
         Outcome::Ok, "", 60, Outcome::Ok, ""},
        // Only a page that names its shop or shows it is self-operated gives a shop.
        {"item page: an unknown shop markup", Place::Item,
         [](Reply& reply, const std::string&) {
             reply.Send(
                 Utf8Page("<html><title>京东</title><div class=\"shop-v3\"><a "
                          "href=\"//shop.jd.com/9\">星河店</a></div></html>"));
         },
         Outcome::Ok, "", 60, Outcome::Failed, "", "no-shop"},
        {"item page: a withdrawn product", Place::Item,
         [](Reply& reply, const std::string&) {
             reply.Send(
                 Utf8Page("<html><title>京东</title><div class=\"itemover-tip\">"
                          "该商品已下柜，欢迎挑选其他商品！</div></html>"));
         },
         Outcome::Ok, "", 60, Outcome::Failed, "", "no-shop"},
        {"item page: cut off before the shop", Place::Item,
         [](Reply& reply, const std::string&) {
             // The body stops before any shop markup, so the lookup fails as no-shop rather than
             // as a transport error.
             reply.Send(Utf8Page("<html><title>京东</title><div class=\"crumb\">"));
         },
         Outcome::Ok, "", 60, Outcome::Failed, "", "no-shop"},
        {"item page: an unknown charset is read as GBK", Place::Item,
         [](Reply& reply, const std::string&) {
             reply.Send(Response(
                 platform::Utf8ToGb18030("<html><title>京东</title><a class=\"name\" "
                                         "href=\"//mall.jd.com/index-9.html\" target=\"_blank\" "
                                         "title=\"星河店\">星河店</a></html>"),
                 "text/html; charset=x-no-such-charset"));
         },
         Outcome::Ok, "", 60, Outcome::Ok, ""},
    };
}

// The demo site's pages (the search pages with the shops on their tiles, the item pages
// classic), with one of them replaced by the case's content.
class ContentSite {
  public:
    // server_ is declared after case_, so the handler's target is bound before the server starts.
    // The server is also destroyed first, before anything its handler reads.
    explicit ContentSite(const ContentCase& c)
        : case_(c),
          server_([this](const std::string& request, Reply& reply) { Answer(request, reply); }) {}

    std::string Host() const { return "127.0.0.1:" + std::to_string(server_.port()); }

  private:
    void Answer(const std::string& request, Reply& reply) const {
        // The target is the text between the first two spaces of the request line. For example,
        // GET /Search?x&page=3 HTTP/1.1 gives /Search?x&page=3.
        const auto start = request.find(' ') + 1;
        const std::string target = request.substr(start, request.find(' ', start) - start);
        const bool search = target.starts_with("/Search?");
        // The half number is the text after the last page=, so page=3 gives 3. Item requests get
        // 0, which never equals 1.
        const long long half = search ? std::stoll(target.substr(target.rfind("page=") + 5)) : 0;
        const std::string firstItem =
            demo::DemoSite::ItemAddress(demo::HalfPageProducts(kKeyword, 1)[0].id);
        // Exactly one address is replaced per case. Every other request is answered as the demo
        // site would answer it.
        if ((case_.place == Place::Search && half == 1) ||
            (case_.place == Place::Item && target == firstItem)) {
            case_.send(reply, Host());
            return;
        }
        const auto markup =
            case_.place == Place::Item ? demo::DemoMarkup::Classic : demo::DemoMarkup::Tiles2024;
        if (search) {
            reply.Send(Utf8Page(demo::SearchHalfPage(kKeyword, half, Host(), markup)));
            return;
        }
        const demo::ItemPageResponse page =
            demo::ItemPage(target.substr(1, target.find('.') - 1), markup);
        reply.Send(Response(page.body, page.contentType));
    }

    // This is a reference, so the case passed in must outlive the site; the GetParam value does.
    const ContentCase& case_;
    RawHttpServer server_;
};

// The process's peak resident memory in KB. Windows gives the peak working set in bytes, which is
// divided down; getrusage's ru_maxrss is taken as already in KB.
long PeakRssKb() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return static_cast<long>(counters.PeakWorkingSetSize / 1024);
#else
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
#endif
}

class ContentMatrixTest : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ContentMatrixTest, OutcomeSaysWhatHappened) {
    const ContentCase& c = GetParam();
    ContentSite site(c);
    RankSearch engine;
    // The peak is process-wide and never falls. The check below therefore measures growth of the
    // peak during this search, and it reads zero while usage stays under an earlier peak.
    const long peakBefore = PeakRssKb();
    const auto start = Clock::now();
    // Both host slots point at the one loopback site, which answers search and item requests
    // alike.
    ASSERT_TRUE(engine.Start({.keyword = std::string(kKeyword),
                              .wantedShop = "未知",  // only a placeholder shop would match
                              .pages = 1,
                              .hosts = {site.Host(), site.Host()},
                              .timeout = c.timeout,
                              .rateLimitPause = 10ms}));
    ASSERT_TRUE(engine.WaitDone(5min));
    EXPECT_LT(Clock::now() - start, kHangLimit);
    EXPECT_LT(PeakRssKb() - peakBefore, kMemoryLimitKb);

    const SearchResult result = engine.Result();
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].status, c.pageStatus);
    EXPECT_EQ(result.pages[0].reason, c.reason);
    EXPECT_EQ(result.pages[0].products, c.products);
    // A search counts as complete only when page 1 and the first lookup are both Ok. Every other
    // lookup is required to be Ok at the end.
    EXPECT_EQ(result.complete, c.pageStatus == Outcome::Ok && c.firstLookup == Outcome::Ok);
    // No page names 未知, so no case may report a hit.
    EXPECT_TRUE(result.hits.empty());
    ASSERT_FALSE(result.items.empty());
    EXPECT_EQ(result.items[0].shopStatus, c.firstLookup);
    EXPECT_EQ(result.items[0].shopReason, c.firstLookupReason);
    if (c.place == Place::Item && c.firstLookup == Outcome::Ok) {
        EXPECT_EQ(result.items[0].shop, "星河店");
    }
    if (!c.firstName.empty()) {
        EXPECT_EQ(result.items[0].name, c.firstName);
    }
    for (std::size_t row = 1; row < result.items.size(); ++row)
        EXPECT_EQ(result.items[row].shopStatus, Outcome::Ok) << row;
}

// Only letters and digits are kept, so every other byte, including each byte of a Chinese
// character, becomes an underscore. For example, 10 MB of garbage becomes 10_MB_of_garbage.
std::string CaseName(const ::testing::TestParamInfo<ContentCase>& info) {
    std::string name;
    for (const char c : info.param.label)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Contents, ContentMatrixTest, ::testing::ValuesIn(Cases()), CaseName);

}  // namespace
}  // namespace jdrank::test
