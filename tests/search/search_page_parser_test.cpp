/*
 * Tests ParseSearchPage and ReadSearchPage on search pages assembled from HTML fragments. Page
 * wraps tiles in a page frame, TileText and Tile2024 build product tiles in older and newer
 * markup, and AdTile builds an ad tile with no item link. Fixture tables pair each page with the
 * rows it must give, compared through RowsOf and TileRowsOf, which keep only the fields under
 * test. ClassicPattern rebuilds the site's product regex through RegexObject, so the parser's
 * output can be checked against it on pages that pattern reads correctly. The last test makes one
 * block exceed the regex engine's match limit and checks that it is counted while the products
 * around it are still read.
 */
#include "search/search_page_parser.h"

#include <gtest/gtest.h>

#include "demosite/demo_pages.h"
#include "regex/regex_object.h"
#include "web/text_encodings.h"

namespace jdrank {
namespace {

// Product links must use this host for a tile to give a row; most tests pass it as the item host.
constexpr std::string_view kItemHost = "item.jd.com";

// Page frame around product tiles: CR LF outside the product list, LF inside it.
std::string Page(std::string_view tiles, std::string_view start = {}) {
    // The optional start goes before the html tag, so fixtures can put a byte order mark there;
    // the list's LF line ends against the frame's CR LF check that parsing does not rest on one
    // line ending.
    return std::string(start) +
           "<html>\r\n<head><title>手机 - 商品搜索 - 京东</title></head>\r\n<body>\r\n"
           "<ul class=\"gl-warp\">\n" +
           std::string(tiles) + "</ul>\r\n</body>\r\n</html>\r\n";
}

// The defaults give the row {"华为 手机 壳", "199.00", "100.html"}; fixtures override one field with
// designated initializers to vary just that part of the markup, and the default name holds a font
// tag the parser must strip.
struct Tile {
    std::string_view yen = "￥";
    std::string_view price = "199.00";
    std::string_view name = "华为 <font class=\"skcolor_ljg\">手机</font> 壳";
    std::string_view host = kItemHost;
    std::string_view id = "100";
    // Closes the promo words and the name link; fixtures swap in other endings than "</i>"
    // followed by LF.
    std::string_view promoEnd = "</i>\n</a>\n";
    std::string_view tileClass = "gl-item";
};

std::string TileText(const Tile& tile) {
    // The link has no scheme and appears three times in the tile; only the comment-count copy is
    // followed by "#", where the classic pattern's link group stops.
    const std::string link = "//" + std::string(tile.host) + "/" + std::string(tile.id) + ".html";
    return "<li class=\"" + std::string(tile.tileClass) + "\">\n<div class=\"p-img\"><a href=\"" +
           link + "\"><img></a></div>\n<div class=\"p-price\"><strong><em>" +
           std::string(tile.yen) + "</em><i>" + std::string(tile.price) +
           "</i></strong></div>\n<div class=\"p-name\"><a title=\"\" href=\"" + link + "\">\n<em>" +
           std::string(tile.name) + "</em>\n<i class=\"promo-words\">促销" +
           std::string(tile.promoEnd) + "</div>\n<div class=\"p-commit\"><a href=\"" + link +
           "#comment\">100+</a></div>\n</li>\n";
}

// Carries the gl-item class and a price like a product tile, but its only link goes to an ad host
// rather than the item host, and no fixture expects a row from it.
std::string AdTile() {
    return "<li class=\"gl-item gl-ad\">\n<div class=\"p-price\"><strong><em>￥</em><i>9.90</i>"
           "</strong></div>\n<div class=\"p-name\"><a href=\"//ccc-x.jd.com/dsp/nc?x=1\"><em>推广"
           "</em><i>广告</i></a></div>\n</li>\n";
}

using Rows = std::vector<std::vector<std::string>>;

// Keeps name, price and link of each product in order, so an expected table compares directly with
// the parser's output.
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

// Rows from TileText({}) followed by TileText(kSecond): names lose their font tags and links keep
// only the text after the host.
const Rows kTwoPhones = {{"华为 手机 壳", "199.00", "100.html"},
                         {"小米 手机 膜", "29.90", "200.html"}};
const Tile kSecond{.price = "29.90", .name = "小米 <font>手机</font> 膜", .id = "200"};

// Each fixture but the last two hides the same two products in one variation of the markup, so
// each must give kTwoPhones; "two halves joined" joins two whole pages, each with a byte order
// mark, and still expects one list of both. "name blanks and tags" shows ideographic and ASCII
// blanks and tabs removed and whole tags stripped, while a tag broken by a line feed stays in the
// name; that tile's price stays the default 199.00.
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
        // Each fixture's bytes go through DecodeUtf8 before parsing; SCOPED_TRACE names the
        // fixture that fails.
        EXPECT_EQ(RowsOf(ParseSearchPage(DecodeUtf8(fixture.bytes), kItemHost)), fixture.expected);
    }
}

TEST(SearchPageParserTest, ItemHostWithPortIsMatchedLiterally) {
    // The host is compared as written, port included, so only the tile on port 8080 gives a row.
    const std::string page = Page(TileText({.host = "127.0.0.1:8080"}) +
                                  TileText({.host = "127.0.0.1:8081", .id = "200"}));
    EXPECT_EQ(RowsOf(ParseSearchPage(page, "127.0.0.1:8080")),
              (Rows{{"华为 手机 壳", "199.00", "100.html"}}));
}

TEST(SearchPageParserTest, MegabyteOfLeadingBlanksInANameIsTrimmed) {
    std::string blanks;
    for (int i = 0; i < 250000; ++i)
        blanks += i % 2 == 0 ? " " : "\u3000";  // 1 000 000 bytes
    // The blanks sit on both sides of the name; trimming must remove both runs and keep the inner
    // space of "手机 支架".
    const std::string name = blanks + "手机 支架" + blanks;
    EXPECT_EQ(RowsOf(ParseSearchPage(Page(TileText({.name = name})), kItemHost)),
              (Rows{{"手机 支架", "199.00", "100.html"}}));
}

// The site's classic product pattern, for pages that it reads correctly.
std::string ClassicPattern(std::string_view itemHost) {
    // Group 1 is the price, group 3 the name inside the em after the price block, group 6 the link
    // text between the item host and the next "#"; every group is lazy and [\s\S] lets it cross
    // line ends. The host is spliced in unescaped.
    return "<em>￥</em><i>([\\s\\S]*?)</i></strong>([\\s\\S]*?)<em>([\\s\\S]*?)</em>([\\s\\S]*?)</"
           "i>\n([\\s\\S]*?)//" +
           std::string(itemHost) + "/([\\s\\S]*?)#";
}

// Rebuilds rows as the classic pattern reads them: a second search finds the tags in the name and
// Replace gives the name text, then tabs are dropped and ASCII spaces trimmed at both ends. A name
// of only spaces becomes empty, since find_first_not_of gives npos and the later erase starts at
// 0.
Rows ClassicPatternRows(const std::string& page, std::string_view itemHost = kItemHost) {
    RegexObject product;
    product.Search(ClassicPattern(itemHost), page);
    Rows rows;
    // Match numbers run from 1 through MatchCount inclusive.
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
    // Each of the four half pages of the demo site's classic markup must give 30 products, exactly
    // the pattern's rows.
    for (long long half = 1; half <= 4; ++half) {
        const std::string page =
            demo::SearchHalfPage("苹果6s", half, kHost, demo::DemoMarkup::Classic);
        const Rows rows = RowsOf(ParseSearchPage(page, kHost));
        EXPECT_EQ(rows.size(), 30u);
        EXPECT_EQ(rows, ClassicPatternRows(page, kHost));
    }
}

// A product tile with `shopPart` after the comment count and `flagPart` at the tile's end, as
// pages of 2019-2024 write them.
std::string Tile2024(std::string_view id, std::string_view shopPart, std::string_view flagPart = {},
                     std::string_view headPart = {}) {
    // Newer tiles carry data-sku and a wrapping div; headPart lands inside the image block before
    // the price, so an ad flag can sit in the tile's head, and the name is 商品 followed by the id.
    const std::string link = "//item.jd.com/" + std::string(id) + ".html";
    return "<li class=\"gl-item\" data-sku=\"" + std::string(id) +
           "\">\n<div class=\"gl-i-wrap\">\n<div class=\"p-img\"><a href=\"" + link +
           "\"><img></a>" + std::string(headPart) +
           "</div>\n<div class=\"p-price\"><strong><em>￥</em><i>9.90</i></strong></div>\n"
           "<div class=\"p-name\"><a href=\"" +
           link + "\">\n<em>商品" + std::string(id) +
           "</em>\n<i class=\"promo-words\"></i>\n</a>\n" +
           "</div>\n<div class=\"p-commit\"><a href=\"" + link + "#comment\">100+</a></div>\n" +
           std::string(shopPart) + std::string(flagPart) + "\n</div>\n</li>\n";
}

std::string ShopLink(std::string_view attributes, std::string_view text) {
    // One anchor with the given attributes and text inside a p-shop block; fixtures vary the
    // attributes to test where the shop name and id come from.
    return "<div class=\"p-shop\" data-selfware=\"0\" data-done=\"1\">\n<span class=\"J_im_icon\">"
           "<a target=\"_blank\" " +
           std::string(attributes) + ">" + std::string(text) + "</a></span>\n</div>";
}

// A fixture with 自营 in the same span expects no ad, so the text 广告 decides, not the span's class.
constexpr std::string_view kAdFlag = "<span class=\"p-promo-flag\">广告</span>";

struct TileRow {
    std::string link;
    bool ad;
    std::string shop;
    std::string shopId;
    // Defaulted equality and the stream operator below let EXPECT_EQ compare whole vectors of rows
    // and print the row that differs.
    bool operator==(const TileRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TileRow& row) {
    return out << row.link << " ad=" << row.ad << " shop=" << row.shop << " id=" << row.shopId;
}

std::vector<TileRow> TileRowsOf(const std::string& page) {
    std::vector<TileRow> rows;
    for (const ProductEntry& p : ParseSearchPage(page, kItemHost))
        rows.push_back({p.link, p.ad, p.shop, p.shopId});
    return rows;
}

struct TileFixture {
    std::string_view label;
    std::string tiles;
    std::vector<TileRow> expected;
};

std::vector<TileFixture> TileFixtures() {
    const std::string plain = Tile2024("2", "");
    // The cases fix these rules: a non-empty title gives the shop name, else the anchor text with
    // blanks trimmed and references such as &amp;, &#x5E97; and &quot; decoded; data-shopid gives
    // the id before any link, else index-N.html on the mall.jd.com host, scheme-relative or https;
    // an anchor whose class is not curr-shop gives nothing; shop and ad fields never carry over
    // from one tile to the next.
    return {
        {"title and text",
         Tile2024("1", ShopLink("class=\"curr-shop\" href=\"//mall.jd.com/index-1000310642.html"
                                "?from=pc\" title=\"iQOO京东自营官方旗舰店\"",
                                "iQOO京东自营官方旗舰店")),
         {{"1.html", false, "iQOO京东自营官方旗舰店", "1000310642"}}},
        {"text only, blanks and a reference",
         Tile2024("1", ShopLink("class=\"curr-shop\" href=\"//mall.jd.com/index-7.html\"",
                                "\n  星河&amp;电子&#x5E97; \t")),
         {{"1.html", false, "星河&电子店", "7"}}},
        {"empty title falls back to the text",
         Tile2024("1", ShopLink("class=\"curr-shop\" title=\"\"", "蓝湾")),
         {{"1.html", false, "蓝湾", ""}}},
        {"second class, attributes in another order",
         Tile2024("1", ShopLink("title=\"北辰 &quot;官方&quot;\" class=\"curr-shop hd-shopname\" "
                                "href=\"//mall.jd.com/index-42.html\"",
                                "北辰")),
         {{"1.html", false, "北辰 \"官方\"", "42"}}},
        {"absolute link",
         Tile2024("1", ShopLink("class=\"curr-shop\" href=\"https://mall.jd.com/index-99.html\" "
                                "title=\"Qarvo数码专营店\"",
                                "Qarvo数码专营店")),
         {{"1.html", false, "Qarvo数码专营店", "99"}}},
        {"link to another mall host gives no id",
         Tile2024("1", ShopLink("class=\"curr-shop\" href=\"//mall.jd.com.evil/index-5.html\" "
                                "title=\"店\"",
                                "店")),
         {{"1.html", false, "店", ""}}},
        {"shop id only, as raw server pages leave the block empty",
         Tile2024("1",
                  "<div class=\"p-shop\" data-selfware=\"1\" data-shopid=\"1000001767\" "
                  "data-done=\"1\"></div>"),
         {{"1.html", false, "", "1000001767"}}},
        {"shop id attribute wins over the link",
         Tile2024("1",
                  "<div class=\"p-shop\" data-shopid=\"3\"><a class=\"curr-shop\" "
                  "href=\"//mall.jd.com/index-4.html\">店</a></div>"),
         {{"1.html", false, "店", "3"}}},
        {"neither",
         Tile2024("1", "") + plain,
         {{"1.html", false, "", ""}, {"2.html", false, "", ""}}},
        {"a link of another class is not the shop",
         Tile2024("1", "<div class=\"p-shop\"><a class=\"curr-shop-x\" title=\"店\">店</a></div>"),
         {{"1.html", false, "", ""}}},
        {"fields never come from the next tile",
         Tile2024("1", "") +
             Tile2024("2", ShopLink("class=\"curr-shop\" title=\"店\"", "店"), kAdFlag),
         {{"1.html", false, "", ""}, {"2.html", true, "店", ""}}},
        {"ad first",
         Tile2024("1", "", kAdFlag) + plain + Tile2024("3", ""),
         {{"1.html", true, "", ""}, {"2.html", false, "", ""}, {"3.html", false, "", ""}}},
        {"ad last",
         Tile2024("1", "") + plain + Tile2024("3", "", kAdFlag),
         {{"1.html", false, "", ""}, {"2.html", false, "", ""}, {"3.html", true, "", ""}}},
        {"all ads",
         Tile2024("1", "", kAdFlag) + Tile2024("2", "", kAdFlag) + Tile2024("3", "", kAdFlag),
         {{"1.html", true, "", ""}, {"2.html", true, "", ""}, {"3.html", true, "", ""}}},
        {"ad flag in the tile's head",
         Tile2024("1", "", "", kAdFlag) + plain,
         {{"1.html", true, "", ""}, {"2.html", false, "", ""}}},
        {"ad flag with another text is no ad",
         Tile2024("1", "", "<span class=\"p-promo-flag\">自营</span>"),
         {{"1.html", false, "", ""}}},
        {"ad tile without an item link between products",
         Tile2024("1", "") + AdTile() + Tile2024("2", "", kAdFlag),
         {{"1.html", false, "", ""}, {"2.html", true, "", ""}}},
        {"older markup shows none of them", TileText({}), {{"100.html", false, "", ""}}},
    };
}

TEST(SearchPageParserTest, TilesGiveTheirAdFlagShopAndShopId) {
    for (const TileFixture& fixture : TileFixtures()) {
        SCOPED_TRACE(fixture.label);
        // Every group of tiles is wrapped in the same page frame before parsing.
        EXPECT_EQ(TileRowsOf(Page(fixture.tiles)), fixture.expected);
    }
}

TEST(SearchPageParserTest, InvalidUtf8IsReadAsReplacementCharacters) {
    // Bytes never valid in UTF-8 ahead of a truncated tile opening give no product; stray invalid
    // bytes between whole tiles leave both products readable.
    const std::string bytes = "\xFF\xFF\xFF\xFF\xFF\xFF<li\"gl-item";
    EXPECT_TRUE(ParseSearchPage(bytes, kItemHost).empty());
    const std::string page = Page("\xFF\xFE" + TileText({}) + "\xC3" + TileText(kSecond));
    EXPECT_EQ(RowsOf(ParseSearchPage(page, kItemHost)), kTwoPhones);
}

TEST(SearchPageParserTest, LinksThatAreEmptyOrHoldControlCharactersAreRefused) {
    // Each malformed tile fits the classic shape, but its link is empty or holds "http:", NUL, DEL
    // or ESC; none may give a row, while the valid tile after it still must. The NUL is added
    // through std::string(1, '\0') because inside a literal it would end the text at that point.
    const std::string tiles[] = {
        "<em>￥</em><i></i></strong><em></em>//item.jd.com/#",
        "<em>￥</em><i>1</i></strong><em>x</em>//item.jd.com/http:#",
        "<em>￥</em><i>1</i></strong><em>x</em>//item.jd.com/1" + std::string(1, '\0') + ".html#",
        "<em>￥</em><i>1</i></strong><em>x</em>//item.jd.com/1\x7F.html#",
        "<em>￥</em><i>1</i></strong><em>x</em>//item.jd.com/1\x1B.html#",
    };
    for (const std::string& tile : tiles) {
        SCOPED_TRACE(tile);
        EXPECT_EQ(RowsOf(ParseSearchPage(Page(tile + TileText(kSecond)), kItemHost)),
                  Rows{kTwoPhones[1]});
    }
}

}  // namespace
}  // namespace jdrank

namespace jdrank {
namespace {

TEST(SearchPageParser, ABlockTheRegexEngineGivesUpOnIsCountedNotDropped) {
    // Every lazy group of the product pattern has dozens of places to end, and no link to the
    // item host follows: the engine's match limit ends the search of that block.
    std::string knot = "<em>￥</em><i>1</i></strong>";
    // Each repeat offers every lazy group another place to end, yet only a link to another host
    // follows.
    for (int i = 0; i < 150; ++i)
        knot += "<em>x</em></i>\n</i></strong>//other/#";
    const std::string page =
        Page(TileText({}) + "<li>" + knot + "</li>\n" + TileText({.price = "29.90", .id = "200"}));
    // The one block the engine gives up on counts once in blocksOverMatchLimit, and the tiles on
    // both sides are still read.
    const SearchPageReading reading = ReadSearchPage(page, kItemHost);
    EXPECT_EQ(reading.blocksOverMatchLimit, 1);
    // ASSERT stops the test before products[1] is read if fewer than two products came back.
    ASSERT_EQ(reading.products.size(), 2u);
    EXPECT_EQ(reading.products[1].link, "200.html");
}

}  // namespace
}  // namespace jdrank
