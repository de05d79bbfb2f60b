/*
 * Tests where each row's shop name comes from: the search tile itself, an item page, or the
 * engine's shop cache. ShopSourceTest runs on the shared demo site and counts item-page requests.
 * TileSite is a loopback server on RawHttpServer whose first half page lists scripted tiles and
 * whose item pages come from a path-to-body table. SearchTiles runs one fresh RankSearch against
 * it and waits up to 60 s. The TileRanks tests use it to check ad marking and organic ranks, the
 * retry of a failed shop lookup through another product of the same shop, and a block that exceeds
 * the regex match limit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "demo_search_fixture.h"
#include "search/rank_search.h"
#include "support/raw_http_server.h"

namespace jdrank::test {
namespace {

using namespace std::chrono_literals;

// Where shops come from: the demo site's tiles, its item pages, the engine's cache.
class ShopSourceTest : public DemoSearchTest {
  protected:
    // Every path the demo site saw that does not start with /Search counts as an item-page lookup.
    // These paths carry no method prefix, unlike the raw requests TileSite sees.
    std::vector<std::string> ItemRequests() const {
        std::vector<std::string> items;
        for (const std::string& request : site.Requests()) {
            if (!request.starts_with("/Search"))
                items.push_back(request);
        }
        return items;
    }
};

// The tiles name their shops, so the rows match while not one item page is fetched, and hits and
// completion still come out normally.
TEST_F(ShopSourceTest, ShopsNamedOnTheTilesNeedNoItemPage) {
    site.SetMarkup(demo::DemoMarkup::Tiles2024);
    const SearchResult result = Search("苹果6s", std::string(demo::kDemoShop), 2);
    EXPECT_EQ(result.items, ExpectedItemRows("苹果6s", 2, demo::DemoMarkup::Tiles2024));
    EXPECT_TRUE(ItemRequests().empty());
    EXPECT_FALSE(result.hits.empty());
    EXPECT_TRUE(result.complete);
}

// Tiles carry only a shop id, so one item-page request per distinct id must suffice for every row.
// The second check requires fewer distinct ids than half the rows, so grouping has something to
// save.
TEST_F(ShopSourceTest, ShopIdsAloneAreLookedUpOncePerShop) {
    site.SetMarkup(demo::DemoMarkup::ShopIdOnly);
    const SearchResult result = Search("苹果6s", std::string(demo::kDemoShop), 2);
    EXPECT_EQ(result.items, ExpectedItemRows("苹果6s", 2, demo::DemoMarkup::ShopIdOnly));
    std::set<std::string> shopIds;
    for (const ItemRow& row : result.items)
        shopIds.insert(row.shopId);
    EXPECT_EQ(ItemRequests().size(), shopIds.size());
    EXPECT_LT(shopIds.size(), result.items.size() / 2);  // the grouping saves requests
}

// The first search needs exactly one lookup per row. The engine's cache keeps those shops, so the
// identical second search adds no item request and yields identical rows.
TEST_F(ShopSourceTest, ASecondSearchOfTheSameProductsMakesNoLookups) {
    const SearchResult first = Search("苹果6s", std::string(demo::kDemoShop), 1);
    const std::size_t lookups = ItemRequests().size();
    EXPECT_EQ(lookups, first.items.size());
    const SearchResult second = Search("苹果6s", std::string(demo::kDemoShop), 1);
    EXPECT_EQ(ItemRequests().size(), lookups);
    EXPECT_EQ(second.items, first.items);
    EXPECT_EQ(second.hits.size(), first.hits.size());
}

// A loopback site whose first half page holds the given tiles and whose item pages answer from
// a table; the second half page holds no product.
class TileSite {
  public:
    // A tile is a product priced 9.90 whose name links to /<id>.html on this server. shop and
    // shopId each add their own kind of p-shop block, and ad adds the ad flag.
    struct Tile {
        std::string id;
        bool ad = false;
        std::string shop{};    // named in the tile when not empty
        std::string shopId{};  // a data-shopid block when not empty
    };

    // server_ is declared last, so it is built after the tiles, the item table and the other
    // fields that its handler reads through `this`.
    TileSite(std::vector<Tile> tiles, std::map<std::string, std::string> itemPages = {})
        : tiles_(std::move(tiles)),
          itemPages_(std::move(itemPages)),
          server_([this](const std::string& request) { return Answer(request); }) {}

    // Both host slots point at the same loopback port, so search pages and item pages both come
    // from this server. The keyword is fixed, and hits carry it back.
    SearchRequest Request(const std::string& wanted, int pages = 1) const {
        const std::string host = "127.0.0.1:" + std::to_string(server_.port());
        return {.keyword = "手机",
                .wantedShop = wanted,
                .pages = pages,
                .hosts = {host, host},
                .timeout = 5s,
                .rateLimitPause = 10ms};
    }

    // Markup placed after the tiles of the first half page.
    void AppendToFirstHalf(std::string markup) { tail_ = std::move(markup); }

    // Result page 2 holds these tiles and comes only once `item` has been asked for `times`
    // times (and a moment has passed for the answer to be handled), or after 10 s.
    void SetSecondPage(std::vector<Tile> tiles, std::string item, int times) {
        secondTiles_ = std::move(tiles);
        // The key gets a leading slash to match the form ItemRequests reports. A count of 0 leaves
        // page 2 unheld.
        holdFor_ = {"/" + std::move(item), times};
    }

    // Takes the path of each non-search request by cutting after the four characters of "GET " up
    // to the next space, e.g. "GET /2.html HTTP/1.1" gives "/2.html".
    std::vector<std::string> ItemRequests() const {
        std::vector<std::string> items;
        for (const std::string& request : server_.requests()) {
            if (!request.starts_with("GET /Search"))
                items.push_back(request.substr(4, request.find(' ', 4) - 4));
        }
        return items;
    }

  private:
    // Content-Length is the body's byte size, and the charset is always declared as UTF-8.
    static std::string Ok(const std::string& body) {
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body;
    }

    // Price, name link and comment-count link are always present. The shop-id block, the shop-name
    // block and the ad flag follow only when the tile sets them.
    std::string TileText(const Tile& tile) const {
        const std::string link =
            "//127.0.0.1:" + std::to_string(server_.port()) + "/" + tile.id + ".html";
        std::string text =
            "<li class=\"gl-item\">\n<div class=\"p-price\"><strong><em>￥</em><i>9.90"
            "</i></strong></div>\n<div class=\"p-name\"><a href=\"" +
            link + "\">\n<em>商品" + tile.id + "</em>\n</a></div>\n<a href=\"" + link +
            "#comment\">100+</a>\n";
        if (!tile.shopId.empty())
            text += "<div class=\"p-shop\" data-shopid=\"" + tile.shopId + "\"></div>\n";
        if (!tile.shop.empty())
            text += "<div class=\"p-shop\"><a class=\"curr-shop\" title=\"" + tile.shop + "\">" +
                    tile.shop + "</a></div>\n";
        if (tile.ad)
            text += "<span class=\"p-promo-flag\">广告</span>\n";
        return text + "</li>\n";
    }

    // Result page N is asked for as half pages 2N-1 and 2N. So page=1 is the first half of page 1
    // and page=3 the first half of page 2, and every other half page gets an empty list. The
    // trailing space in each search keeps page=1 from matching page=10.
    std::string Answer(const std::string& request) const {
        if (request.starts_with("GET /Search")) {
            std::string page = "<html><title>手机 - 京东</title><ul>\n";
            if (request.find("page=1 ") != std::string::npos) {
                for (const Tile& tile : tiles_)
                    page += TileText(tile);
                page += tail_;
            } else if (request.find("page=3 ") != std::string::npos) {
                // Holds page 2's first half until the failing item has been asked for often
                // enough, so its tiles arrive only after that lookup has ended.
                HoldSecondPage();
                for (const Tile& tile : secondTiles_)
                    page += TileText(tile);
            }
            return Ok(page + "</ul></html>");
        }
        // Cuts after "GET /", five characters, so the table's keys have no leading slash, e.g.
        // 2.html. Paths missing from the table get a 500 with an empty body.
        const std::string path = request.substr(5, request.find(' ', 5) - 5);
        const auto page = itemPages_.find(path);
        if (page == itemPages_.end())
            return "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n";
        return Ok(page->second);
    }

    // Polls every 5 ms for up to 10 s. Once the held path has been requested the required number
    // of times, it waits 300 ms more so that the last failure is handled before the page is
    // answered. If the count is never reached, it answers at the deadline.
    void HoldSecondPage() const {
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (holdFor_.second > 0 && std::chrono::steady_clock::now() < until) {
            const auto asked = ItemRequests();
            if (std::count(asked.begin(), asked.end(), holdFor_.first) >= holdFor_.second) {
                std::this_thread::sleep_for(300ms);
                return;
            }
            std::this_thread::sleep_for(5ms);
        }
    }

    std::vector<Tile> tiles_;
    std::vector<Tile> secondTiles_;
    // Path and request count that release page 2's first half. A count of 0 releases it at once.
    std::pair<std::string, int> holdFor_{"", 0};
    std::map<std::string, std::string> itemPages_;
    std::string tail_;
    // Declared last, so it is built after, and destroyed before, every field its handler reads.
    RawHttpServer server_;
};

// Each call uses a new engine, so no shop is remembered between cases. A failed start or wait is
// recorded as a test failure, but the result is still returned.
SearchResult SearchTiles(const TileSite& site, const std::string& wanted, int pages = 1) {
    RankSearch engine;
    EXPECT_TRUE(engine.Start(site.Request(wanted, pages)));
    EXPECT_TRUE(engine.WaitDone(60s));
    return engine.Result();
}

// Every tile names another shop, so no item page is fetched. organicRank counts non-ad rows from 1
// and is 0 for an ad, e.g. the flags false, true, true, false give 1, 0, 0, 2.
TEST(TileRanks, AdsAreMarkedAndLeftOutOfTheOrganicRank) {
    struct Case {
        std::string_view label;
        std::vector<bool> ads;
        std::vector<int> organicRanks;
    };
    const Case cases[] = {
        {"ad first", {true, false, false}, {0, 1, 2}},
        {"ad last", {false, false, true}, {1, 2, 0}},
        {"ads between", {false, true, true, false}, {1, 0, 0, 2}},
        {"all ads", {true, true}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label));
        std::vector<TileSite::Tile> tiles;
        for (std::size_t i = 0; i < c.ads.size(); ++i)
            tiles.push_back({.id = std::to_string(i + 1), .ad = c.ads[i], .shop = "别家店"});
        TileSite site(tiles);
        const SearchResult result = SearchTiles(site, "目标店");
        std::vector<bool> ads;
        std::vector<int> organicRanks;
        for (const ItemRow& row : result.items) {
            ads.push_back(row.ad);
            organicRanks.push_back(row.organicRank);
        }
        EXPECT_EQ(ads, c.ads);
        EXPECT_EQ(organicRanks, c.organicRanks);
        EXPECT_TRUE(site.ItemRequests().empty());
        EXPECT_TRUE(result.complete);
    }
}

// The ad hit keeps overall rank 1 with organicRank 0. The third tile's hit has rank 3 but organic
// rank 2, since the ad is skipped. The ad's log line ends with an ad mark in place of an organic
// rank.
TEST(TileRanks, HitsOfAdsAndOrganicProductsTellWhichTheyAre) {
    TileSite site({{.id = "1", .ad = true, .shop = "目标店"},
                   {.id = "2", .shop = "别家店"},
                   {.id = "3", .shop = "目标店"}});
    const SearchResult result = SearchTiles(site, "目标店");
    ASSERT_EQ(result.hits.size(), 2u);
    EXPECT_EQ(std::tie(result.hits[0].rank, result.hits[0].ad, result.hits[0].organicRank),
              std::make_tuple(1, true, 0));
    EXPECT_EQ(std::tie(result.hits[1].rank, result.hits[1].ad, result.hits[1].organicRank),
              std::make_tuple(3, false, 2));
    EXPECT_EQ(result.hits[1].keyword, "手机");
    // The last log line is the summary and is left out. The rest are compared as a set, so their
    // order is not checked.
    const std::vector<std::string> lines(result.log.begin(), result.log.end() - 1);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()),
              (std::set<std::string>{"在第 1 页，位置：1 找到:目标店(目标店) 排名:1 (广告)",
                                     "在第 1 页，位置：3 找到:目标店(目标店) 排名:3 自然排名:2"}));
}

// A UTF-8 item page whose shop comes from markup (a), carrying the given name and mall id.
std::string ItemPageOfShop(const std::string& shop, const std::string& shopId) {
    return "<html><head><meta charset=\"utf-8\"><title>京东</title></head><body>"
           "<a class=\"name\" href=\"//mall.jd.com/index-" +
           shopId + ".html\" target=\"_blank\" title=\"" + shop + "\">" + shop +
           "</a></body></html>";
}

// Item page 1 always fails; page 2 names the shop; page 3 is never needed. The shop's other
// products are listed while the failed lookup runs, or only after it has ended (on the next
// result page).
TEST(TileRanks, AFailedShopLookupIsTriedThroughTheNextProductOfThatShop) {
    // Only 2.html and 4.html answer, and every request for 1.html gets a 500. Tiles 1 to 3 share
    // shop id 77, while tile 4 has neither a name nor an id, so it needs its own lookup, which
    // finds shop 88.
    const std::map<std::string, std::string> itemPages{{"2.html", ItemPageOfShop("星河电子", "77")},
                                                       {"4.html", ItemPageOfShop("北辰", "88")}};
    struct Case {
        std::string_view label;
        std::vector<TileSite::Tile> firstPage;
        std::vector<TileSite::Tile> secondPage;
    };
    const Case cases[] = {
        {"same page",
         {{.id = "1", .shopId = "77"},
          {.id = "2", .shopId = "77"},
          {.id = "3", .shopId = "77"},
          {.id = "4"}},
         {}},
        {"next page, after the failed lookup",
         {{.id = "1", .shopId = "77"}},
         {{.id = "2", .shopId = "77"}, {.id = "3", .shopId = "77"}, {.id = "4"}}},
    };
    // In both cases 1.html is tried four times and fails, and then 2.html, another product of shop
    // 77, answers for all three of its rows, so 3.html is never asked for. In the second case,
    // page 2 is held until the fourth request for 1.html.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label));
        TileSite site(c.firstPage, itemPages);
        // A second result page is requested only when the case gives tiles for it.
        const int pages = c.secondPage.empty() ? 1 : 2;
        if (pages == 2)
            site.SetSecondPage(c.secondPage, "1.html", 4);
        const SearchResult result = SearchTiles(site, "星河", pages);
        std::vector<std::string> shops;
        for (const ItemRow& row : result.items) {
            shops.push_back(row.shop + "/" + row.shopId + "/" +
                            std::string(OutcomeName(row.shopStatus)));
        }
        // Each row is flattened to name/id/status. Rows 1 and 3 must show shop 77 as ok even
        // though their own item pages failed or were never fetched.
        EXPECT_EQ(shops, (std::vector<std::string>{"星河电子/77/ok", "星河电子/77/ok",
                                                   "星河电子/77/ok", "北辰/88/ok"}));
        const auto requests = site.ItemRequests();
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "/1.html"), 4);
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "/2.html"), 1);
        EXPECT_EQ(std::count(requests.begin(), requests.end(), "/3.html"), 0);
        // Three hits: the three rows of the shop whose name contains the wanted text.
        EXPECT_EQ(result.hits.size(), 3u);
        EXPECT_TRUE(result.complete);
    }
}

// Appends a block made to push the tile pattern past its match limit. The page is then failed with
// reason match-limit and the search is incomplete, but the ordinary tile before the block is still
// listed.
TEST(TileRanks, AProductTheRegexEngineGaveUpOnMakesThePageIncomplete) {
    TileSite site(std::vector<TileSite::Tile>{{.id = "1", .shop = "别家店"}});
    std::string knot = "<li><em>￥</em><i>1</i></strong>";
    // Repeats 150 times, inside one li block, fragments of a price and name ending that never
    // complete a tile.
    for (int i = 0; i < 150; ++i)
        knot += "<em>x</em></i>\n</i></strong>//other/#";
    site.AppendToFirstHalf(knot + "</li>\n");
    const SearchResult result = SearchTiles(site, "目标店");
    ASSERT_EQ(result.pages.size(), 1u);
    EXPECT_EQ(result.pages[0].status, Outcome::Failed);
    EXPECT_EQ(result.pages[0].reason, "match-limit");
    EXPECT_EQ(result.items.size(), 1u);
    EXPECT_FALSE(result.complete);
    EXPECT_NE(std::find(result.log.begin(), result.log.end(),
                        "第 1 页有 1 个商品块超出正则匹配上限，未能读取"),
              result.log.end());
    EXPECT_TRUE(result.summary.starts_with("结果不完整"));
}

}  // namespace
}  // namespace jdrank::test
