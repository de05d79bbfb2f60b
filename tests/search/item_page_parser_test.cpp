/*
 * Checks the item-page parser against hand-built pages. ItemPageUtf8 wraps a shop fragment in a
 * fixed page skeleton, and ItemFixtures encodes each page as GB18030 or leaves it UTF-8, paired
 * with a raw header block. The first test passes body and headers through ItemPageText and then
 * ShopCellForItemPage, and compares the optional shop cell. The pages that mix two markups fix the
 * precedence (a) over (b) over (c), whatever order the markups appear in. The second test feeds
 * UTF-8 pages straight to ShopIdOnItemPage and expects the number of a mall index link, or an
 * empty string.
 */
#include "search/item_page_parser.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/charset/charset.h"

namespace jdrank {
namespace {

// An item page around `shopPart`, lines ended by `eol`.
std::string ItemPageUtf8(std::string_view shopPart, std::string_view eol = "\r\n",
                         std::string_view head = {}) {
    // The line end goes between every element, so one fixture can use CR LF and another LF. `head`
    // is inserted just before the title, for example a meta charset tag.
    const std::string e(eol);
    return "<!DOCTYPE html>" + e + "<html>" + e + "<head>" + e + std::string(head) +
           "<title>手机壳【行情 报价 价格 评测】-京东</title>" + e + "</head>" + e + "<body>" + e +
           "<div class=\"crumb\"><a href=\"//www.jd.com/\" target=\"_blank\">首页</a></div>" + e +
           std::string(shopPart) + e + "</body>" + e + "</html>" + e;
}

// Markup (a): a link of class name whose title attribute and text both hold the shop name.
const std::string kMarkupA =
    "<a class=\"name\" href=\"//mall.jd.com/index-1.html\" target=\"_blank\" "
    "title=\"Qarvo数码专营店\">Qarvo数码专营店</a>";
// Markup (b): the name link sits inside a div of class name. The name itself contains the
// self-operated word, yet its fixture expects the full name rather than the self-operated cell.
const std::string kMarkupB =
    "<div class=\"name\"><a href=\"//mall.jd.com/index-2.html\" target=\"_blank\" "
    "title=\"京东Apple产品自营旗舰店\" clstag=\"shangpin|keycount|product|dianpuname1\">"
    "京东Apple产品自营旗舰店</a></div>";
// A self-operated badge with no shop name. Pages that carry only this expect the fixed
// self-operated cell, not nullopt.
const std::string kSelfOperatedTag = "<div class=\"contact\"><em class=\"u-jd\">自营</em></div>";
// Markup (c): no title attribute, and the name link is wrapped in nested tags split over mixed CR
// LF and LF line ends.
const std::string kMarkupC =
    "<div class=\"shopName\">\r\n<strong>\n<span>\r\n<a href=\"//mall.jd.com/index-3.html\" "
    "target=\"_blank\">海外直邮旗舰店</a>\r\n</span>\n</strong>\r\n</div>";

// One parser case. `body` is the bytes in their served encoding, `headers` is the block the
// charset is taken from, and `shopCell` is the expected cell.
struct ItemFixture {
    std::string_view label;
    std::string body;     // bytes as served
    std::string headers;  // raw response header block
    // nullopt means the page came through but named no shop. An empty body, or a page without the
    // page marker, instead expects the fixed unknown-name string.
    std::optional<std::string> shopCell;
};

// Builds a 200 head with the given Content-Type. Content-Length is fixed at 1 whatever the body's
// size.
std::string Headers(std::string_view contentType) {
    return "HTTP/1.1 200 OK\r\nContent-Type: " + std::string(contentType) +
           "\r\nContent-Length: 1\r\n\r\n";
}

std::vector<ItemFixture> ItemFixtures() {
    using platform::Utf8ToGb18030;
    // GBK cases encode the page with Utf8ToGb18030 and often declare no charset at all. The
    // redirect case holds two header blocks, a 302 declaring gbk and then a 200 declaring UTF-8
    // with a UTF-8 body, so the later block has to decide the charset. An empty title in (a) falls
    // through to the self-operated tag when one follows, and gives nullopt otherwise.
    return {
        {"markup (a), GBK without a declaration", Utf8ToGb18030(ItemPageUtf8(kMarkupA)),
         Headers("text/html"), "Qarvo数码专营店"},
        {"markup (b), self-operated shop", Utf8ToGb18030(ItemPageUtf8(kMarkupB)),
         Headers("text/html; charset=gbk"), "京东Apple产品自营旗舰店"},
        {"markup (c), no title, lines over CR LF and LF", Utf8ToGb18030(ItemPageUtf8(kMarkupC)),
         Headers("text/html"), "海外直邮旗舰店"},
        {"(a) before (b)", Utf8ToGb18030(ItemPageUtf8(kMarkupB + "\r\n" + kMarkupA)),
         Headers("text/html"), "Qarvo数码专营店"},
        {"(b) before (c)", Utf8ToGb18030(ItemPageUtf8(kMarkupC + "\n" + kMarkupB)),
         Headers("text/html"), "京东Apple产品自营旗舰店"},
        {"LF line ends only", Utf8ToGb18030(ItemPageUtf8(kMarkupB, "\n")), Headers("text/html"),
         "京东Apple产品自营旗舰店"},
        {"UTF-8 declared in the header", ItemPageUtf8(kMarkupC),
         Headers("text/html; charset=utf-8"), "海外直邮旗舰店"},
        {"UTF-8 declared in a meta tag", ItemPageUtf8(kMarkupA, "\n", "<meta charset=\"utf-8\">\n"),
         Headers("text/html"), "Qarvo数码专营店"},
        {"UTF-8 after a redirect", ItemPageUtf8(kMarkupA),
         "HTTP/1.1 302 Found\r\nContent-Type: text/html; charset=gbk\r\n\r\n" +
             Headers("text/html; charset=UTF-8"),
         "Qarvo数码专营店"},
        {"self-operated tag", Utf8ToGb18030(ItemPageUtf8(kSelfOperatedTag)), Headers("text/html"),
         "京东自营"},
        {"self-operated tag with more classes",
         ItemPageUtf8("<span class=\"u-jd tag\" title=\"自营\"> 京东自营 </span>"),
         Headers("text/html; charset=utf-8"), "京东自营"},
        {"self-operated text",
         ItemPageUtf8("<div class=\"contact\"><a href=\"//www.jd.com/\">"
                      "京东自营</a></div>"),
         Headers("text/html; charset=utf-8"), "京东自营"},
        {"empty title in (a), self-operated tag",
         Utf8ToGb18030(ItemPageUtf8("<a class=\"name\" href=\"x\" target=\"_blank\" title=\"\">"
                                    "</a>" +
                                    kSelfOperatedTag)),
         Headers("text/html"), "京东自营"},
        // No shop markup and no self-operated sign: the shop is not known.
        {"an unknown shop markup",
         ItemPageUtf8("<div class=\"shop-v3\"><a href=\"//shop.jd.com/9\">星河店</a></div>"),
         Headers("text/html; charset=utf-8"), std::nullopt},
        {"a withdrawn product",
         ItemPageUtf8("<div class=\"itemover-tip\">该商品已下柜，欢迎挑选其他商品！</div>"),
         Headers("text/html; charset=utf-8"), std::nullopt},
        {"a page cut off before the shop",
         ItemPageUtf8(kMarkupA).substr(0, ItemPageUtf8(kMarkupA).find("<a class")),
         Headers("text/html; charset=utf-8"), std::nullopt},
        {"self-operated only in a product name",
         ItemPageUtf8("<div class=\"sku-name\">京东自营同款手机壳</div>"),
         Headers("text/html; charset=utf-8"), std::nullopt},
        {"empty title in (a)",
         Utf8ToGb18030(ItemPageUtf8("<a class=\"name\" href=\"x\" target=\"_blank\" title=\"\">"
                                    "</a>")),
         Headers("text/html"), std::nullopt},
        {"page that never came through", "", "", "未知名称"},
        {"page without the marker", "<html><body>busy</body></html>", Headers("text/html"),
         "未知名称"},
    };
}

// SCOPED_TRACE tags any failure with the fixture's label, so one loop reports each case
// separately.
TEST(ItemPageParserTest, FixturesGiveTheShopCell) {
    for (const ItemFixture& fixture : ItemFixtures()) {
        SCOPED_TRACE(fixture.label);
        EXPECT_EQ(ShopCellForItemPage(ItemPageText(fixture.body, fixture.headers)),
                  fixture.shopCell);
    }
}

// ShopIdOnItemPage takes already decoded text and returns the digits of an index-N.html mall link.
// A mall link inside the shop markup wins over an earlier mall link. With no shop markup, a lone
// mall link elsewhere still gives the id, as the self-operated case shows. An absolute link with a
// query string gives 77.
TEST(ItemPageParserTest, ShopIdComesFromTheShopMarkupsMallLink) {
    const struct {
        std::string_view label;
        std::string page;
        std::string_view id;
    } cases[] = {
        {"markup (a)", ItemPageUtf8(kMarkupA), "1"},
        {"markup (b)", ItemPageUtf8(kMarkupB), "2"},
        {"markup (c)", ItemPageUtf8(kMarkupC), "3"},
        {"the shop markup before an earlier mall link",
         ItemPageUtf8("<a href=\"//mall.jd.com/index-9.html\">推荐</a>\n" + kMarkupB), "2"},
        {"absolute link",
         ItemPageUtf8(R"(<a class="name" href="https://mall.jd.com/index-77.html?)"
                      R"(from=pc" target="_blank" title="店">店</a>)"),
         "77"},
        {"self-operated page with a mall link elsewhere",
         ItemPageUtf8("<div class=\"contact\">自营 <a href=\"//mall.jd.com/index-1000000127.html\">"
                      "进店</a></div>"),
         "1000000127"},
        {"shop markup without a mall link",
         ItemPageUtf8(
             "<a class=\"name\" href=\"//shop.jd.com/5\" target=\"_blank\" title=\"店\">店</a>"),
         ""},
        {"no link", ItemPageUtf8("<div class=\"contact\">自营</div>"), ""},
        {"another host", ItemPageUtf8("<a href=\"//mall.jd.com.cn/index-4.html\">x</a>"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // An empty id is expected when the shop markup links somewhere other than a mall index,
        // when there is no link, and when the host only begins with the mall host's name.
        EXPECT_EQ(ShopIdOnItemPage(c.page), c.id);
    }
}

}  // namespace
}  // namespace jdrank
