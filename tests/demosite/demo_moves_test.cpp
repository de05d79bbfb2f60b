// Demo ranks that move from run to run: the first run is the fixed catalogue, later runs shuffle
// each page the same way for the same seed and run, and the site counts a keyword's runs.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>
#include <set>

#include "demosite/demo_catalogue.h"
#include "demosite/demo_pages.h"
#include "demosite/demo_script_pages.h"
#include "demosite/demo_site.h"
#include "web/text_encodings.h"
#include "web/web_request.h"

namespace jdrank::demo {
namespace {

std::vector<std::string> Ids(const std::vector<DemoProduct>& products) {
    std::vector<std::string> ids;
    for (const DemoProduct& product : products)
        ids.push_back(product.id);
    return ids;
}

// The ids of a page's two halves in a run.
std::vector<std::string> PageIds(int run, unsigned long long seed, long long page = 1) {
    auto ids = Ids(MovedHalfPageProducts("苹果6s", 2 * page - 1, run, seed));
    for (auto& id : Ids(MovedHalfPageProducts("苹果6s", 2 * page, run, seed)))
        ids.push_back(id);
    return ids;
}

TEST(MovedProductsTest, RunOneIsTheCatalogueAndLaterRunsShuffleEachPage) {
    for (long long half : {1, 2, 5})
        EXPECT_EQ(Ids(MovedHalfPageProducts("苹果6s", half, 1, 7)),
                  Ids(HalfPageProducts("苹果6s", half)));
    const auto first = PageIds(1, 7), second = PageIds(2, 7), third = PageIds(3, 7);
    EXPECT_NE(second, first);
    EXPECT_NE(third, second);
    EXPECT_EQ(second, PageIds(2, 7));  // deterministic
    EXPECT_NE(second, PageIds(2, 8));  // the seed matters
    for (const auto& moved : {second, third}) {
        auto sorted = moved, catalogue = first;
        std::sort(sorted.begin(), sorted.end());
        std::sort(catalogue.begin(), catalogue.end());
        EXPECT_EQ(sorted, catalogue);  // the same products, in other places
    }
    EXPECT_NE(PageIds(2, 7, 2), PageIds(1, 7, 2));
    // Ads keep their places on the page.
    for (long long half : {1, 2, 3}) {
        const auto before = HalfPageProducts("苹果6s", half);
        const auto after = MovedHalfPageProducts("苹果6s", half, 4, 7);
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(after[i].ad, before[i].ad) << half << " " << i;
    }
}

TEST(MovedProductsTest, TheSiteCountsEachKeywordsRunsFromTheFirstHalfPage) {
    DemoSite site;
    ASSERT_TRUE(site.Start());
    const auto get = [&site](std::string_view keyword, long long half) {
        return WebRequest("http://" + site.Host() + DemoSite::SearchAddress(keyword, half));
    };
    const std::string fixed = get("苹果6s", 1);
    EXPECT_EQ(get("苹果6s", 1), fixed);  // ranks stay until asked to move
    EXPECT_EQ(site.RunOf("苹果6s"), 0);

    site.MoveRanks(7, 5);
    get("苹果6s", 2);  // the halves of a page may come in either order
    const std::string fifth = get("苹果6s", 1);
    EXPECT_EQ(site.RunOf("苹果6s"), 5);
    const std::string sixth = get("苹果6s", 1);  // asked again: the next search
    EXPECT_EQ(site.RunOf("苹果6s"), 6);
    get("苹果6s", 2);
    EXPECT_EQ(site.RunOf("苹果6s"), 6);  // the other half of the same search
    EXPECT_EQ(site.RunOf("手机"), 0);
    EXPECT_NE(fifth, fixed);
    EXPECT_NE(sixth, fifth);
    for (const DemoProduct& product : MovedHalfPageProducts("苹果6s", 1, 6, 7))
        EXPECT_NE(sixth.find(product.id + ".html"), std::string::npos);
}

// The ids a list answer flags as ads.
std::set<std::string> ScriptAds(const std::string& answer) {
    std::set<std::string> ads;
    const auto document = nlohmann::json::parse(answer);
    for (const auto& ware : document["data"]["wareList"]) {
        const std::string id = ware.contains("wareId") ? ware["wareId"] : ware["skuId"];
        const bool ad = ware.contains("isAdv") ? ware["isAdv"].get<bool>()
                                               : !ware["extensionId"].get<std::string>().empty();
        if (ad)
            ads.insert(id);
    }
    return ads;
}

// The ids whose product tile on a plain half page carries the ad flag.
std::set<std::string> PageAds(const std::string& page) {
    std::set<std::string> ads;
    for (std::size_t at = page.find("<li"); at != std::string::npos;) {
        const std::size_t next = page.find("<li", at + 3);
        const std::string tile = page.substr(at, next == std::string::npos ? next : next - at);
        const auto html = tile.find(".html\"");
        if (html != std::string::npos && tile.find("p-promo-flag") != std::string::npos) {
            const auto start = tile.find_last_of('/', html) + 1;
            ads.insert(tile.substr(start, html - start));
        }
        at = next;
    }
    return ads;
}

// The browser's list answers flag the very products as ads that the plain pages flag, run after
// run, and their ranks move between runs as the plain pages' do.
TEST(MovedProductsTest, ScriptAndPlainPagesAgreeOnAdsAndMoveAlike) {
    for (int run : {1, 3}) {
        for (long long half = 1; half <= 6; ++half) {
            const auto plain =
                SearchHalfPage("苹果6s", half, "127.0.0.1:1", DemoMarkup::Mixed, run, 7);
            EXPECT_EQ(ScriptAds(ListAnswer("苹果6s", half, {}, run, 7)), PageAds(plain))
                << "run " << run << " half " << half;
        }
    }
    // The first half page shows no ad flag at all (an older markup): neither source has one.
    EXPECT_TRUE(ScriptAds(ListAnswer("苹果6s", 1)).empty());

    DemoSite site(DemoMarkup::ScriptBuilt);
    ASSERT_TRUE(site.Start());
    site.MoveRanks(7, 2);
    const auto list = [&site](long long half) {
        const std::string body = R"({"keyword":"苹果6s","page":)" + std::to_string(half) + "}";
        return WebRequest("http://" + site.Host() + std::string(kListPath) +
                          "?functionId=pc_search_searchWare&body=" + PercentEncode(body));
    };
    const std::string second = list(1);
    const std::string third = list(1);  // asked again: the next search
    EXPECT_EQ(site.RunOf("苹果6s"), 3);
    EXPECT_NE(second, third);
    EXPECT_EQ(second, ListAnswer("苹果6s", 1, {}, 2, 7));
    EXPECT_EQ(third, ListAnswer("苹果6s", 1, {}, 3, 7));
}

}  // namespace
}  // namespace jdrank::demo
