/*
 * A gtest fixture that starts a fresh demo site for each test and runs a RankSearch engine against
 * it, with a PageHook the engine holds by address. Search builds a request for the site, starts
 * the engine, waits up to 60 seconds and returns the result. SearchRequests filters the site's
 * recorded requests down to half-page searches. ExpectedItemRows rebuilds from the demo catalogue
 * the rows a finished search should list, so tests can compare them with the engine's.
 */
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "demosite/demo_catalogue.h"
#include "demosite/demo_markup.h"
#include "demosite/demo_site.h"
#include "search/rank_search.h"
#include "support/row_printers.h"
#include "support/search_hooks.h"

namespace jdrank::test {

// A fresh engine searching a fresh demo site.
class DemoSearchTest : public ::testing::Test {
  protected:
    // If the site fails to start, the test aborts before the engine is used.
    void SetUp() override { ASSERT_TRUE(site.Start()); }

    SearchRequest Request(const std::string& keyword, const std::string& shop, int pages,
                          bool stopOnHit) const {
        return {.keyword = keyword,
                .wantedShop = shop,
                .pages = pages,
                .stopOnHit = stopOnHit,
                .hosts = {site.Host(), site.Host()},
                .timeout = std::chrono::seconds(10),
                .rateLimitPause = std::chrono::milliseconds(10)};
    }

    // Runs one search to its end, lookups included, and returns what it found.
    SearchResult Search(const std::string& keyword, const std::string& shop, int pages,
                        bool stopOnHit = false) {
        // EXPECT is used because a function that returns a value cannot use ASSERT. A failed start
        // still returns whatever Result gives.
        EXPECT_TRUE(engine.Start(Request(keyword, shop, pages, stopOnHit)));
        EXPECT_TRUE(engine.WaitDone(std::chrono::seconds(60)));
        return engine.Result();
    }

    // The half-page addresses requested, in order.
    std::vector<std::string> SearchRequests() const {
        std::vector<std::string> searches;
        for (const std::string& request : site.Requests()) {
            if (request.starts_with("/Search"))
                searches.push_back(request);
        }
        return searches;
    }

    demo::DemoSite site;
    PageHook hook;
    // engine is declared after hook, so the hook exists when its address is passed in and outlives
    // the engine.
    RankSearch engine{&hook};
};

// The item rows a search of `pages` pages lists, their lookups done: ads as the markup's tiles
// flag them, organic ranks counting the others.
inline std::vector<ItemRow> ExpectedItemRows(const std::string& keyword, int pages,
                                             demo::DemoMarkup markup = demo::DemoMarkup::Classic) {
    std::vector<ItemRow> rows;
    int organic = 0;
    for (int page = 1; page <= pages; ++page) {
        int position = 0;
        // Page n is made of half pages 2n-1 and 2n, so page 2 reads halves 3 and 4. position runs
        // on across both halves.
        for (long long half : {2LL * page - 1, 2LL * page}) {
            const bool adsShown = demo::TileFactsOf(markup, half).ad;
            for (const demo::DemoProduct& p : demo::HalfPageProducts(keyword, half)) {
                // A product counts as an ad only if its half page's markup shows ads. Organic
                // ranks skip ads and run on across pages.
                const bool ad = adsShown && p.ad;
                rows.push_back({.index = static_cast<int>(rows.size()) + 1,
                                .name = p.name,
                                .price = p.price,
                                .shopId = p.shopId,
                                .shop = p.shop.empty() ? "京东自营" : p.shop,
                                .link = p.id + ".html",
                                .position = ++position,
                                .page = page,
                                .ad = ad,
                                .organicRank = ad ? 0 : ++organic,
                                .shopStatus = Outcome::Ok});
            }
        }
    }
    return rows;
}

}  // namespace jdrank::test
