/*
 * Checks region codes. IsRegion accepts only four dash-joined plain numbers. AreaOfListRequest
 * finds the underscore-joined area in a list request, and RegionOfArea turns it into the dash
 * form. RegionCookie builds the region cookie, and CookieGoesTo decides which addresses receive
 * it: the site's own domain, or the hosts it was given.
 */
#include "site/region.h"

#include <gtest/gtest.h>

namespace jdrank::site {
namespace {

TEST(RegionTest, OnlyFourPlainNumbersMakeARegion) {
    const struct {
        std::string_view text;
        bool region;
    } cases[] = {
        {"1-72-2799-0", true},
        {"19-1601-3633-0", true},
        {"2-2830-51800-0", true},
        {"999999-0-0-0", true},
        {"", false},
        {"1-72-2799", false},
        {"1-72-2799-0-0", false},
        {"1_72_2799_0", false},
        {"0-72-2799-0", false},
        {"01-72-2799-0", false},
        {"1-72-2799-00", false},
        {"1-72-2799-", false},
        {"-1-72-2799-0", false},
        {"1-72-2799-0 ", false},
        {"1-72-1234567-0", false},
        {"1-7a-2799-0", false},
        {"1--2799-0", false},
        {"１-72-2799-0", false},
    };
    // Zero may stand as a later field (999999-0-0-0) but not as the first, no field may have a
    // leading zero, and the seven-digit 1234567 is refused while six-digit 999999 passes. Only
    // ASCII digits count.
    for (const auto& c : cases)
        EXPECT_EQ(IsRegion(c.text), c.region) << c.text;
}

TEST(RegionTest, TheListRequestNamesTheAreaInItsAddressOrBody) {
    const struct {
        std::string_view url;
        std::string_view postData;
        std::optional<std::string> area;
    } cases[] = {
        // The area field of the body parameter's JSON, percent-encoded in the address.
        {"https://api.m.jd.com/api?functionId=pc_search_searchWare&body=%7B%22keyword%22%3A%22a%22"
         "%2C%22area%22%3A%2219_1601_3633_0%22%7D&h5st=x",
         "", "19_1601_3633_0"},
        // A plain area parameter.
        {"https://api.m.jd.com/api?functionId=pc_search_searchWare&area=1_72_2799_0", "",
         "1_72_2799_0"},
        // A form-encoded request body.
        {"https://api.m.jd.com/api",
         "functionId=pc_search_searchWare&body=%7B%22area%22%3A%222_2830_51800_0%22%7D",
         "2_2830_51800_0"},
        {"https://api.m.jd.com/api?functionId=pc_search_searchWare&body=%7B%7D", "", std::nullopt},
        {"https://api.m.jd.com/api?functionId=pc_search_searchWare&body=not-json", "",
         std::nullopt},
        {"https://api.m.jd.com/api?functionId=pc_search_searchWare&area=", "", std::nullopt},
    };
    // The area is found in the body parameter's JSON, in a plain area parameter or in a
    // form-encoded post body; an empty area, or a body without one, gives none.
    for (const auto& c : cases)
        EXPECT_EQ(AreaOfListRequest(c.url, c.postData), c.area) << c.url;
    // Four underscore-joined parts become the dash form; three parts or other text give none.
    EXPECT_EQ(RegionOfArea("19_1601_3633_0"), "19-1601-3633-0");
    EXPECT_EQ(RegionOfArea("19_1601_3633"), std::nullopt);
    EXPECT_EQ(RegionOfArea("<script>"), std::nullopt);
}

TEST(RegionTest, TheCookieGoesToTheSitesDomainOrToTheStandIn) {
    // An empty host pair gives the cookie for the site's own domain, which its subdomains also
    // receive.
    const Cookie site = RegionCookie({}, "19-1601-3633-0");
    EXPECT_EQ(site.name, "ipLoc-djd");
    EXPECT_EQ(site.value, "19-1601-3633-0");
    EXPECT_TRUE(CookieGoesTo(site, "https://search.jd.com/Search?keyword=a"));
    EXPECT_TRUE(CookieGoesTo(site, "https://item.jd.com/1.html"));
    EXPECT_FALSE(CookieGoesTo(site, "https://notjd.com/"));
    // With hosts given, the cookie goes only to that host and no longer to the site.
    const Cookie standIn = RegionCookie({"127.0.0.1:8080", "127.0.0.1:8080"}, "1-72-2799-0");
    EXPECT_TRUE(CookieGoesTo(standIn, "http://127.0.0.1:8080/Search?keyword=a"));
    EXPECT_FALSE(CookieGoesTo(standIn, "https://search.jd.com/"));
}

}  // namespace
}  // namespace jdrank::site
