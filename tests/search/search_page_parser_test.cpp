#include "search/search_page_parser.h"

#include <gtest/gtest.h>

#include "demosite/demo_pages.h"
#include "regex/regex_object.h"
#include "web/text_encodings.h"

namespace jdrank {
namespace {

constexpr std::string_view kItemHost = "item.jd.com";

// Page frame around product tiles: CR LF outside the product list, LF inside it.
std::string Page(std::string_view tiles, std::string_view start = {}) {
    return std::string(start) +
           "<html>\r\n<head><title>手机 - 商品搜索 - 京东</title></head>\r\n<body>\r\n"
           "<ul class=\"gl-warp\">\n" +
           std::string(tiles) + "</ul>\r\n</body>\r\n</html>\r\n";
}

struct Tile {
    std::string_view yen = "￥";
    std::string_view price = "199.00";
    std::string_view name = "华为 <font class=\"skcolor_ljg\">手机</font> 壳";
    std::string_view host = kItemHost;
    std::string_view id = "100";
    std::string_view promoEnd = "</i>\n</a>\n";
    std::string_view tileClass = "gl-item";
};

std::string TileText(const Tile& tile) {
    const std::string link = "//" + std::string(tile.host) + "/" + std::string(tile.id) + ".html";
    return "<li class=\"" + std::string(tile.tileClass) + "\">\n<div class=\"p-img\"><a href=\"" +
           link + "\"><img></a></div>\n<div class=\"p-price\"><strong><em>" +
           std::string(tile.yen) + "</em><i>" + std::string(tile.price) +
           "</i></strong></div>\n<div class=\"p-name\"><a title=\"\" href=\"" + link + "\">\n<em>" +
           std::string(tile.name) + "</em>\n<i class=\"promo-words\">促销" +
           std::string(tile.promoEnd) + "</div>\n<div class=\"p-commit\"><a href=\"" + link +
           "#comment\">100+</a></div>\n</li>\n";
}

std::string AdTile() {
    return "<li class=\"gl-item gl-ad\">\n<div class=\"p-price\"><strong><em>￥</em><i>9.90</i>"
           "</strong></div>\n<div class=\"p-name\"><a href=\"//ccc-x.jd.com/dsp/nc?x=1\"><em>推广"
           "</em><i>广告</i></a></div>\n</li>\n";
}

using Rows = std::vector<std::vector<std::string>>;

Rows RowsOf(const std::vector<ProductEntry>& products) {
    Rows rows;
    for (const ProductEntry& p : products)
        rows.push_back({p.name, p.price, p.link});
    return rows;
}

struct SearchFixture {
    std::string_view label;
    std::string bytes;  // the page as the site sends it
    Rows expected;      // name, price, link per row
};

const Rows kTwoPhones = {{"华为 手机 壳", "199.00", "100.html"},
                         {"小米 手机 膜", "29.90", "200.html"}};
const Tile kSecond{.price = "29.90", .name = "小米 <font>手机</font> 膜", .id = "200"};

std::vector<SearchFixture> SearchFixtures() {
    return {
        {"classic", Page(TileText({}) + TileText(kSecond)), kTwoPhones},
        {"half-width yen",
         Page(
             TileText({.yen = "¥"}) +
             TileText(
                 {.yen = "¥", .price = "29.90", .name = "小米 <font>手机</font> 膜", .id = "200"})),
         kTwoPhones},
        {"both yen signs", Page(TileText({.yen = "¥"}) + TileText(kSecond)), kTwoPhones},
        {"byte order mark", Page(TileText({}) + TileText(kSecond), "\xEF\xBB\xBF"), kTwoPhones},
        {"promo ends without line feed",
         Page(TileText({.promoEnd = "</i> </a>\n"}) + TileText(kSecond)), kTwoPhones},
        {"promo line ending in CR LF",
         Page(TileText({.promoEnd = "</i>\r\n</a>\r\n"}) + TileText(kSecond)), kTwoPhones},
        {"e-book linking to another host",
         Page(TileText({}) + TileText({.name = "电子书", .host = "e.jd.com", .id = "300"}) +
              TileText(kSecond)),
         kTwoPhones},
        {"ad tile sharing the tile class", Page(TileText({}) + AdTile() + TileText(kSecond)),
         kTwoPhones},
        {"ad tile before the first product", Page(AdTile() + TileText({}) + TileText(kSecond)),
         kTwoPhones},
        {"two halves joined",
         Page(TileText({}), "\xEF\xBB\xBF") + Page(TileText(kSecond), "\xEF\xBB\xBF"), kTwoPhones},
        {"name blanks and tags",
         Page(TileText({.name = "\u3000 <font>手机</font>\t支架 \t"}) +
              TileText({.name = "<span\n>跨行</span>标签", .id = "200"})),
         {{"手机支架", "199.00", "100.html"}, {"<span\n>跨行标签", "199.00", "200.html"}}},
        {"no product", Page("<li class=\"gl-item\">空</li>\n"), {}},
    };
}

TEST(SearchPageParserTest, FixturesGiveOneRowPerProductBlock) {
    for (const SearchFixture& fixture : SearchFixtures()) {
        SCOPED_TRACE(fixture.label);
        EXPECT_EQ(RowsOf(ParseSearchPage(DecodeUtf8(fixture.bytes), kItemHost)), fixture.expected);
    }
}

TEST(SearchPageParserTest, ItemHostWithPortIsMatchedLiterally) {
    const std::string page = Page(TileText({.host = "127.0.0.1:8080"}) +
                                  TileText({.host = "127.0.0.1:8081", .id = "200"}));
    EXPECT_EQ(RowsOf(ParseSearchPage(page, "127.0.0.1:8080")),
              (Rows{{"华为 手机 壳", "199.00", "100.html"}}));
}

TEST(SearchPageParserTest, MegabyteOfLeadingBlanksInANameIsTrimmed) {
    std::string blanks;
    for (int i = 0; i < 250000; ++i)
        blanks += i % 2 == 0 ? " " : "\u3000";  // 1 000 000 bytes
    const std::string name = blanks + "手机 支架" + blanks;
    EXPECT_EQ(RowsOf(ParseSearchPage(Page(TileText({.name = name})), kItemHost)),
              (Rows{{"手机 支架", "199.00", "100.html"}}));
}

// The site's classic product pattern, for pages that it reads correctly.
std::string ClassicPattern(std::string_view itemHost) {
    return "<em>￥</em><i>([\\s\\S]*?)</i></strong>([\\s\\S]*?)<em>([\\s\\S]*?)</em>([\\s\\S]*?)</"
           "i>\n([\\s\\S]*?)//" +
           std::string(itemHost) + "/([\\s\\S]*?)#";
}

Rows ClassicPatternRows(const std::string& page, std::string_view itemHost = kItemHost) {
    RegexObject product;
    product.Search(ClassicPattern(itemHost), page);
    Rows rows;
    for (int m = 1; m <= product.MatchCount(); ++m) {
        RegexObject tags;
        tags.Search("<(.*?)>", product.SubMatchText(m, 3));
        std::string name = tags.Replace();
        std::erase(name, '\t');
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        rows.push_back({name, product.SubMatchText(m, 1), product.SubMatchText(m, 6)});
    }
    return rows;
}

TEST(SearchPageParserTest, ClassicPagesGiveTheClassicPatternsRows) {
    const std::string page = Page(TileText({}) + TileText(kSecond) +
                                  TileText({.price = "5.00", .name = "第三", .id = "3"}));
    EXPECT_EQ(RowsOf(ParseSearchPage(page, kItemHost)), ClassicPatternRows(page));
}

TEST(SearchPageParserTest, ClassicDemoPagesGiveTheClassicPatternsRows) {
    constexpr std::string_view kHost = "127.0.0.1:1";
    for (long long half = 1; half <= 4; ++half) {
        const std::string page =
            demo::SearchHalfPage("苹果6s", half, kHost, demo::DemoMarkup::Classic);
        const Rows rows = RowsOf(ParseSearchPage(page, kHost));
        EXPECT_EQ(rows.size(), 30u);
        EXPECT_EQ(rows, ClassicPatternRows(page, kHost));
    }
}

}  // namespace
}  // namespace jdrank
