/*
 * Exercises the demo site two ways: a started DemoSite answering real HTTP requests, and the
 * catalogue, markup and fault functions called directly with no server. The fixtures start the
 * site in SetUp. Each test then sets knobs such as markup, fault, FailFirst or OmitMarkerFirst,
 * sends requests, and reads back the request log. Catalogue tests check that half pages of a
 * keyword list stable products, shops and shop ids. Markup tests feed each markup's pages to the
 * search and item parsers and expect the catalogue's facts back. Fault tests check status codes,
 * bodies, redirects and how stalled requests end.
 */
#include "demosite/demo_site.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "demosite/demo_catalogue.h"
#include "demosite/demo_pages.h"
#include "platform/charset/charset.h"
#include "search/item_page_parser.h"
#include "search/search_page_parser.h"
#include "web/text_encodings.h"
#include "web/web_request.h"

namespace jdrank::demo {
namespace {

class DemoSiteTest : public ::testing::Test {
  protected:
    // A fatal assertion in SetUp ends the test before its body, so no test sends requests when the
    // server did not start.
    void SetUp() override { ASSERT_TRUE(site.Start()); }
    // Returns only the body, and passes the optional headers pointer through to WebRequest; a
    // failed request shows up here as an empty string, which the FailFirst test relies on.
    std::string Get(const std::string& address, std::string* headers = nullptr) {
        return WebRequest("http://" + site.Host() + address, 0, {}, nullptr, nullptr, nullptr,
                          headers);
    }
    // Each TEST_F builds a fresh fixture, so knobs and request counts never carry over from one
    // test to the next.
    DemoSite site;
};

TEST_F(DemoSiteTest, SearchPagesListTheSameProductsForAKeyword) {
    const std::string address = DemoSite::SearchAddress("苹果6s", 3);
    const std::string first = Get(address);
    // The same address must give byte-identical bodies. Every product HalfPageProducts lists must
    // appear as its name markup inside <em>, and as a link to its item page on this site's host
    // with the #comment anchor.
    EXPECT_EQ(first, Get(address));
    EXPECT_NE(first.find("京东"), std::string::npos);
    for (const DemoProduct& product : HalfPageProducts("苹果6s", 3)) {
        EXPECT_NE(first.find("<em>" + product.nameMarkup + "</em>"), std::string::npos);
        EXPECT_NE(first.find("//" + site.Host() + "/" + product.id + ".html#comment"),
                  std::string::npos);
    }
    // The next half page must give a different body.
    EXPECT_NE(first, Get(DemoSite::SearchAddress("苹果6s", 4)));
}

TEST_F(DemoSiteTest, DemoShopRecursAmongSelfOperatedAndOtherShops) {
    // Over half pages 1 to 4, the demo shop and self-operated products (empty shop) must each
    // appear more than once. ShopOfProduct must agree with the catalogue's shop for every id.
    int demoShop = 0, selfOperated = 0;
    for (long long half = 1; half <= 4; ++half) {
        for (const DemoProduct& product : HalfPageProducts("苹果6s", half)) {
            demoShop += product.shop == kDemoShop;
            selfOperated += product.shop.empty();
            EXPECT_EQ(ShopOfProduct(product.id), product.shop);
        }
    }
    EXPECT_GT(demoShop, 1);
    EXPECT_GT(selfOperated, 1);
}

TEST_F(DemoSiteTest, ItemPagesAreGbkWithTheShopLink) {
    const DemoProduct product = HalfPageProducts("苹果6s", 1).front();
    const std::string body = Get(DemoSite::ItemAddress(product.id));
    // The raw body fails UTF-8 validation while its GB18030 decoding holds the marker text, so the
    // page is sent in that encoding family and not as UTF-8.
    const std::string text = platform::Gb18030ToUtf8(body);
    EXPECT_FALSE(platform::IsValidUtf8(body));
    EXPECT_NE(text.find("京东"), std::string::npos);
    // Self-operated products have no shop name, so the title link is checked only for products
    // with a shop.
    if (!product.shop.empty()) {
        EXPECT_NE(text.find("title=\"" + product.shop + "\">"), std::string::npos);
    }
}

TEST_F(DemoSiteTest, FirstRequestsOfAnAddressFailOrLackTheMarker) {
    const std::string address = DemoSite::ItemAddress("1234567891");
    // With two failures and one omission queued, requests go: 1 and 2 empty, 3 a non-empty body
    // without the marker, 4 the normal page. The failures are used up before the omission, and
    // every request is counted per address and in the log.
    site.FailFirst(address, 2);
    site.OmitMarkerFirst(address, 1);
    EXPECT_EQ(Get(address), "");
    EXPECT_EQ(Get(address), "");
    const std::string busy = Get(address);
    EXPECT_FALSE(busy.empty());
    EXPECT_EQ(busy.find("京东"), std::string::npos);
    EXPECT_NE(platform::Gb18030ToUtf8(Get(address)).find("京东"), std::string::npos);
    EXPECT_EQ(site.RequestCount(address), 4);
    EXPECT_EQ(site.Requests().size(), 4u);
}

TEST_F(DemoSiteTest, Utf8ItemPagesDeclareTheirCharset) {
    // The body must be valid UTF-8, and SniffCharset, given only a bare text/html type, still
    // finds utf-8, so the charset is declared inside the page.
    site.SetMarkup(DemoMarkup::Utf8ItemPages);
    std::string headers;
    const std::string body = Get(DemoSite::ItemAddress("1234567891"), &headers);
    EXPECT_TRUE(platform::IsValidUtf8(body));
    EXPECT_EQ(platform::SniffCharset(body, "text/html"), "utf-8");
}

TEST(DemoCatalogueTest, ShopIdsAreStableAndOnePerShop) {
    std::map<std::string, std::string> idOfShop;
    std::set<std::string> ids;
    int ads = 0;
    // Ten half pages make five full pages, which is where the 5 × 8 and 5 × 10 bounds on ads below
    // come from. emplace keeps the first id seen per shop, so a different later id for that shop
    // fails. ids.insert fails when two shops share one id.
    for (long long half = 1; half <= 10; ++half) {
        for (const DemoProduct& product : HalfPageProducts("苹果6s", half)) {
            EXPECT_EQ(ShopIdOfProduct(product.id), product.shopId);
            EXPECT_FALSE(product.shopId.empty());
            const auto [it, added] = idOfShop.emplace(product.shop, product.shopId);
            EXPECT_EQ(it->second, product.shopId) << product.shop;
            if (added) {
                EXPECT_TRUE(ids.insert(product.shopId).second) << product.shopId;
            }
            ads += product.ad;
        }
    }
    EXPECT_EQ(idOfShop.size(), 5u);  // the self-operated products' id among them
    EXPECT_GE(ads, 5 * 8);           // about 9 of 60 per page
    EXPECT_LE(ads, 5 * 10);
}

TEST(DemoMarkupTest, TileFactsOfEachMarkup) {
    // A default TileFacts shows no fact on a tile; all shows ad flag, shop and shop id; idOnly
    // shows only the shop id.
    const TileFacts none, all{.ad = true, .shop = true, .shopId = true}, idOnly{.shopId = true};
    const struct {
        DemoMarkup markup;
        std::vector<TileFacts> halves;  // half pages 1, 2, …
    } cases[] = {
        {DemoMarkup::Classic, {none, none, none}},
        {DemoMarkup::AdTiles, {none, none, none}},
        {DemoMarkup::Tiles2024, {all, all, all}},
        {DemoMarkup::ShopIdOnly, {idOnly, idOnly, idOnly}},
        {DemoMarkup::Mixed, {none, all, idOnly, none, all, idOnly}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(MarkupName(c.markup)));
        // i + 1 turns the zero-based index into the one-based half page number.
        for (std::size_t i = 0; i < c.halves.size(); ++i)
            EXPECT_EQ(TileFactsOf(c.markup, static_cast<long long>(i) + 1), c.halves[i]) << i;
    }
}

// What the search page parser reads from each markup's half pages is the catalogue's products,
// with the ad flag, shop and shop id where the markup shows them.
TEST(DemoMarkupTest, EveryMarkupServesTheCataloguesProducts) {
    // Pages are built and parsed in memory, so this host only fills the links; no server listens
    // on it.
    constexpr std::string_view kHost = "127.0.0.1:1";
    std::set<std::string> names;
    for (const DemoMarkup markup : kAllMarkups) {
        // Markup names must be distinct.
        EXPECT_TRUE(names.insert(std::string(MarkupName(markup))).second);
        for (long long half = 1; half <= 6; ++half) {
            SCOPED_TRACE(std::string(MarkupName(markup)) + " half page " + std::to_string(half));
            const TileFacts facts = TileFactsOf(markup, half);
            const std::vector<ProductEntry> entries =
                ParseSearchPage(DecodeUtf8(SearchHalfPage("苹果6s", half, kHost, markup)), kHost);
            const std::vector<DemoProduct> products = HalfPageProducts("苹果6s", half);
            // ASSERT stops this half page before the loop would index past the parsed entries.
            ASSERT_EQ(entries.size(), products.size());
            for (std::size_t i = 0; i < products.size(); ++i) {
                const DemoProduct& p = products[i];
                const ProductEntry& e = entries[i];
                EXPECT_EQ(e.name, p.name);
                EXPECT_EQ(e.price, p.price);
                EXPECT_EQ(e.link, p.id + ".html");
                // A fact reaches the entry only when the markup shows it: under Classic an ad
                // product still parses with ad false.
                EXPECT_EQ(e.ad, facts.ad && p.ad) << i;
                EXPECT_EQ(e.shop, facts.shop ? TileShopName(p) : "") << i;
                EXPECT_EQ(e.shopId, facts.shopId ? p.shopId : "") << i;
            }
        }
    }
    EXPECT_EQ(names.count("tiles-2024") + names.count("shop-id-only"), 2u);
}

TEST(DemoMarkupTest, ItemPagesNameTheShopAndItsId) {
    for (const DemoMarkup markup : kAllMarkups) {
        SCOPED_TRACE(std::string(MarkupName(markup)));
        for (const DemoProduct& product : HalfPageProducts("苹果6s", 1)) {
            // The item page is decoded with its own content type given as a header line. The shop
            // cell and shop id found in the text must match the catalogue.
            const ItemPageResponse page = ItemPage(product.id, markup);
            const std::string text =
                ItemPageText(page.body, "Content-Type: " + page.contentType + "\r\n");
            EXPECT_EQ(ShopCellForItemPage(text), TileShopName(product)) << product.id;
            EXPECT_EQ(ShopIdOnItemPage(text), product.shopId) << product.id;
        }
    }
}

TEST(DemoFaultTest, NamesRoundTrip) {
    std::set<std::string_view> names;
    // Every fault name maps back to its fault and no two faults share a name; the lookup is exact,
    // so "Login" and the empty string find nothing.
    for (const DemoFault fault : AllFaults()) {
        EXPECT_EQ(FaultNamed(FaultName(fault)), fault);
        EXPECT_TRUE(names.insert(FaultName(fault)).second);
    }
    EXPECT_EQ(names.size(), 14u);
    EXPECT_EQ(FaultNamed("none"), DemoFault::None);
    EXPECT_EQ(FaultNamed("Login"), std::nullopt);
    EXPECT_EQ(FaultNamed(""), std::nullopt);
}

TEST(DemoFaultTest, LoginRedirectCarriesTheEncodedReturnAddress) {
    // Under Login, a search request (page 3) gets a 302 whose ReturnUrl holds the request address
    // percent-encoded. ':', '?', '=', '&' and '%' are escaped and '/' is left as is.
    const auto answer =
        AnswerUnderFault(DemoFault::Login, 3, "http://127.0.0.1:80/Search?keyword=%E8&page=3");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 302);
    EXPECT_EQ(answer->location,
              "https://passport.jd.com/new/login.aspx?ReturnUrl=http%3A//127.0.0.1%3A80/"
              "Search%3Fkeyword%3D%25E8%26page%3D3");
    // Without a page number, as for an item page, the fault gives no answer, so the normal page is
    // served.
    EXPECT_FALSE(AnswerUnderFault(DemoFault::Login, std::nullopt, "http://h/1.html"));
}

// One request as a client sees it, redirects not followed.
struct Seen {
    int status = 0;  // 0: no answer
    std::string body;
    std::string location;
};

class DemoFaultSiteTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(site.Start()); }
    // The client gets a 30-second read timeout by default. A request with no response gives a
    // default Seen, whose status 0 marks no answer.
    Seen Get(const std::string& address, std::chrono::seconds timeout = std::chrono::seconds(30)) {
        httplib::Client client("127.0.0.1", site.Port());
        client.set_read_timeout(timeout);
        const auto result = client.Get(address);
        if (!result)
            return {};
        return {result->status, result->body, result->get_header_value("Location")};
    }
    DemoSite site;
};

TEST_F(DemoFaultSiteTest, EachFaultAnswersAsTheSiteDoes) {
    const std::string first = DemoSite::SearchAddress("苹果6s", 1);
    const std::string second = DemoSite::SearchAddress("苹果6s", 2);
    const std::string item = DemoSite::ItemAddress(HalfPageProducts("苹果6s", 1).front().id);
    // The client decodes the Location header's percent-encoding.
    const std::string loginTo = std::string(kLoginAddress) + "http://" + site.Host() + first;
    // status and a text the body holds ("" for any) per request; 200 with "" is the normal page.
    struct Expect {
        int status;
        std::string_view holds;
    };
    // A body holding "gl-item" marks a normal search page; an empty text matches any body, since
    // find("") returns 0.
    const Expect normalSearch{200, "gl-item"}, normalItem{200, ""};
    const struct {
        DemoFault fault;
        Expect first, second, item;
    } cases[] = {
        {DemoFault::None, normalSearch, normalSearch, normalItem},
        {DemoFault::Login, {302, ""}, {302, ""}, normalItem},
        {DemoFault::LoginPage, {200, "请登录"}, {200, "type=\"password\""}, normalItem},
        {DemoFault::RateLimit, {429, "访问频繁"}, {429, "访问频繁"}, normalItem},
        {DemoFault::Verify, {403, "验证"}, {403, "京东"}, normalItem},
        {DemoFault::ServerError, {500, "京东"}, {500, "京东"}, {500, "京东"}},
        {DemoFault::HalfPage, normalSearch, {500, ""}, normalItem},
        {DemoFault::ItemError, normalSearch, normalSearch, {500, "京东"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(FaultName(c.fault)));
        // The cases run in turn on one site; each SetFault replaces the previous case's fault.
        site.SetFault(c.fault);
        const std::pair<std::string, Expect> requests[] = {
            {first, c.first}, {second, c.second}, {item, c.item}};
        for (const auto& [address, expect] : requests) {
            SCOPED_TRACE(address);
            const Seen seen = Get(address);
            EXPECT_EQ(seen.status, expect.status);
            EXPECT_NE(seen.body.find(expect.holds), std::string::npos);
            // Every Login redirect goes to the login address, but only the first page's location
            // is compared whole, since loginTo is built from that address.
            if (c.fault == DemoFault::Login && address != item) {
                EXPECT_TRUE(seen.location.starts_with(kLoginAddress)) << seen.location;
                if (address == first) {
                    EXPECT_EQ(seen.location, loginTo);
                }
            } else {
                EXPECT_EQ(seen.location, "");
            }
            if (c.fault == DemoFault::ItemError && address == item) {
                EXPECT_EQ(ShopNameOnItemPage(seen.body), "");  // an error page names no shop
            }
        }
    }
}

// The list request under the automation check: refused (605) when the page's script says
// navigator.webdriver is set or the agent says Headless; answered in the area's order otherwise.
TEST_F(DemoFaultSiteTest, TheAutomationCheckRefusesAnAutomatedBrowsersListRequest) {
    // The automation check is tried on script-built pages, where the list comes from the api
    // request below.
    site.SetMarkup(DemoMarkup::ScriptBuilt);
    site.SetFault(DemoFault::AutomationCheck);
    // The body parameter carries keyword, page and area as percent-encoded JSON; each case appends
    // its wd value.
    const std::string list =
        "/api?functionId=pc_search_searchWare&body=%7B%22keyword%22%3A%22a%22%2C%22page%22%3A1%2C"
        "%22area%22%3A%2219_1601_3633_0%22%7D&h5st=demo&wd=";
    const struct {
        const char* wd;
        const char* agent;
        bool refused;
    } cases[] = {{"0", "Mozilla/5.0 Chrome/156.0.0.0 Safari/537.36", false},
                 {"1", "Mozilla/5.0 Chrome/156.0.0.0 Safari/537.36", true},
                 {"0", "Mozilla/5.0 HeadlessChrome/156.0.0.0 Safari/537.36", true}};
    for (const auto& c : cases) {
        httplib::Client client("127.0.0.1", site.Port());
        const auto answer = client.Get(list + c.wd, {{"User-Agent", c.agent}});
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->body.find("\"code\":\"605\"") != std::string::npos, c.refused)
            << c.wd << " " << c.agent;
        if (!c.refused) {
            // The area 19_1601_3633_0 sent in the request is the region 19-1601-3633-0 here, so
            // the answer must hold that region's first product.
            const std::string first = RegionalHalfPageProducts("a", 1, "19-1601-3633-0").front().id;
            EXPECT_NE(answer->body.find(first), std::string::npos);
        }
    }
}

// Under the too-fast fault a result page asked within a second of the previous one shows the
// soft block; its second half and a page asked after a pause do not.
TEST_F(DemoFaultSiteTest, PagesAskedTooFastAreSoftBlocked) {
    site.SetFault(DemoFault::TooFast);
    // Half pages 1 and 2 are one result page, so the second half is not blocked. Half page 3
    // starts a new page asked within the interval and is blocked; after sleeping kTooFastInterval
    // it is answered normally.
    EXPECT_EQ(Get(DemoSite::SearchAddress("a", 1)).body.find("访问频繁"), std::string::npos);
    EXPECT_EQ(Get(DemoSite::SearchAddress("a", 2)).body.find("访问频繁"), std::string::npos);
    EXPECT_NE(Get(DemoSite::SearchAddress("a", 3)).body.find("访问频繁"), std::string::npos);
    std::this_thread::sleep_for(kTooFastInterval);
    EXPECT_EQ(Get(DemoSite::SearchAddress("a", 3)).body.find("访问频繁"), std::string::npos);
}

TEST_F(DemoFaultSiteTest, LoginAndErrorPagesAreNoSearchResults) {
    // These error and login pages still carry the site's marker text, yet the search parser finds
    // no products in them. The marker alone does not make a page a result page.
    for (const DemoFault fault :
         {DemoFault::LoginPage, DemoFault::RateLimit, DemoFault::Verify, DemoFault::ServerError}) {
        SCOPED_TRACE(std::string(FaultName(fault)));
        site.SetFault(fault);
        const Seen seen = Get(DemoSite::SearchAddress("苹果6s", 1));
        EXPECT_NE(seen.body.find("京东"), std::string::npos);
        EXPECT_TRUE(ParseSearchPage(seen.body, site.Host()).empty());
    }
}

TEST_F(DemoFaultSiteTest, StalledRequestsGetNoAnswerAndStoppingEndsThemPromptly) {
    site.SetFault(DemoFault::Stall);
    // Stalled requests get no answer within the one-second timeout, so status is 0.
    EXPECT_EQ(Get(DemoSite::SearchAddress("苹果6s", 1), std::chrono::seconds(1)).status, 0);
    EXPECT_EQ(Get(DemoSite::ItemAddress("1234567891"), std::chrono::seconds(1)).status, 0);
    // The third request waits with the default timeout, so Stop must release it.
    std::thread waiting([this] { Get(DemoSite::SearchAddress("苹果6s", 2)); });
    // The log records a request on arrival even when it is never answered, so reaching 3 means the
    // thread's request is held when Stop runs.
    while (site.Requests().size() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const auto start = std::chrono::steady_clock::now();
    site.Stop();
    // Stop must return well before the 30-second client timeout, showing it ends held requests
    // instead of waiting for them.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));  // no hang
    waiting.join();
}

TEST_F(DemoFaultSiteTest, EndingTheStallReleasesHeldRequests) {
    site.SetFault(DemoFault::Stall);
    Seen seen;
    std::thread waiting([&] { seen = Get(DemoSite::SearchAddress("苹果6s", 1)); });
    while (site.Requests().empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Clearing the fault lets the held request go with a 503, and the site's fault stays None.
    site.SetFault(DemoFault::None);
    waiting.join();
    EXPECT_EQ(seen.status, 503);
    EXPECT_EQ(site.Fault(), DemoFault::None);
}

TEST_F(DemoFaultSiteTest, PerAddressKnobsGoBeforeTheFault) {
    const std::string address = DemoSite::SearchAddress("苹果6s", 1);
    site.SetFault(DemoFault::RateLimit);
    // The per-address failure is used first (503); only then does the rate-limit fault answer
    // (429). Both requests are counted.
    site.FailFirst(address, 1);
    EXPECT_EQ(Get(address).status, 503);
    EXPECT_EQ(Get(address).status, 429);
    EXPECT_EQ(site.RequestCount(address), 2);
}

}  // namespace
}  // namespace jdrank::demo
