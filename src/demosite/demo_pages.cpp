/*
 * Writes the demo site's search half pages and item pages in each DemoMarkup. A half page is a
 * shell around one tile per product from MovedHalfPageProducts; StyleFor turns markup, half page
 * and index into a TileStyle, which sets the yen sign, the promo line's end, the e-book and ad
 * tiles put before a product and, through TileFacts, the shop block and ad flag. Item pages carry
 * the product's shop link in the markup's form, or a self-operated contact block, and are encoded
 * in UTF-8 or GB18030 with a matching Content-Type.
 */
#include "demosite/demo_pages.h"

#include "demosite/demo_catalogue.h"
#include "platform/charset/charset.h"

namespace jdrank::demo {

namespace {

// How one product tile is written.
struct TileStyle {
    // Full-width by default; StyleFor sets "¥" for HalfWidthYen and for odd indexes under Mixed.
    std::string_view yen = "￥";
    bool promoWithoutLineFeed = false;
    bool ebookBefore = false;
    bool adBefore = false;
    TileFacts facts;   // what the tile shows besides its product
    // index % 4: 0 the plain link, 1 no title, 2 a second class, 3 an absolute address.
    int shopForm = 0;  // which of the shop link's forms the tile writes
};

TileStyle StyleFor(DemoMarkup markup, long long halfPage, int index) {
    TileStyle style;
    style.facts = TileFactsOf(markup, halfPage);
    style.shopForm = index % 4;
    const bool mixed = markup == DemoMarkup::Mixed;
    if (markup == DemoMarkup::HalfWidthYen || (mixed && index % 2 == 1))
        style.yen = "¥";
    // PromoWithoutLineFeed keeps the line feed only at indexes 2, 5, 8, …; Mixed drops it only at
    // indexes 2, 7, 12, …
    style.promoWithoutLineFeed =
        markup == DemoMarkup::PromoWithoutLineFeed ? index % 3 != 2 : mixed && index % 5 == 2;
    // E-book tiles go before indexes 4, 13, 22 and the last, 29.
    style.ebookBefore =
        (markup == DemoMarkup::EbookLinks || mixed) && (index % 9 == 4 || index == 29);
    // Ad tiles go before 0, 11 and 22; at 22 SearchHalfPage writes the ad tile ahead of the e-book
    // one.
    style.adBefore = (markup == DemoMarkup::AdTiles || mixed) && index % 11 == 0;
    return style;
}

// The shop link of a filled-in tile, in one of the forms pages have written it.
std::string CurrShopLink(const DemoProduct& product, int form) {
    // Self-operated products show 京东自营 and still link to their own shop id's page.
    const std::string name = TileShopName(product);
    const std::string mall = "mall.jd.com/index-" + product.shopId + ".html?from=pc";
    switch (form) {
        case 1:  // no title; the text between blanks
            return "<a target=\"_blank\" class=\"curr-shop\" href=\"//" + mall + "\">\n  " + name +
                   "\n</a>";
        case 2:  // a second class
            return "<a target=\"_blank\" class=\"curr-shop hd-shopname\" onclick=\"searchlog(1)\" "
                   "href=\"//" +
                   mall + "\" title=\"" + name + "\">" + name + "</a>";
        case 3:  // an absolute link
            return "<a target=\"_blank\" class=\"curr-shop\" href=\"https://" + mall +
                   "\" title=\"" + name + "\">" + name + "</a>";
        default:
            return "<a target=\"_blank\" class=\"curr-shop\" href=\"//" + mall + "\" title=\"" +
                   name + "\">" + name + "</a>";
    }
}

// What follows the comment count: the shop block and the ad flag, as far as the tile shows them.
std::string TileExtras(const DemoProduct& product, const TileStyle& style) {
    std::string extras;
    // The full shop block wins when both facts are set; data-selfware is 1 for a product with no
    // shop.
    if (style.facts.shop) {
        extras = "<div class=\"p-shop\" data-dongdong=\"\" data-selfware=\"" +
                 std::string(product.shop.empty() ? "1" : "0") +
                 "\" data-done=\"1\">\n<span class=\"J_im_icon\">" +
                 CurrShopLink(product, style.shopForm) + "<b class=\"im-02\"></b></span>\n</div>\n";
    } else if (style.facts.shopId) {
        extras = "<div class=\"p-shop\" data-selfware=\"" +
                 std::string(product.shop.empty() ? "1" : "0") +
                 "\" data-score=\"5\" data-shopid=\"" + product.shopId +
                 "\" data-done=\"1\"></div>\n";
    }
    // The 广告 flag needs both a markup that shows ads and a product marked as one.
    if (style.facts.ad && product.ad)
        extras += "<span class=\"p-promo-flag\">广告</span>\n";
    return extras;
}

std::string ProductTile(const DemoProduct& product, std::string_view itemHost,
                        const TileStyle& style) {
    const std::string link = "//" + std::string(itemHost) + "/" + product.id + ".html";
    // With promoWithoutLineFeed the link closes on the promo's line; otherwise "</a>" starts its
    // own line.
    const std::string promo = "<i class=\"promo-words\" id=\"J_AD_" + product.id +
                              "\">限时优惠，下单立减</i>" +
                              (style.promoWithoutLineFeed ? " </a>\n" : "\n</a>\n");
    // The id appears in data-sku, the price's class and the comment link's id; the image, name and
    // comment links all point at the item host.
    return "<li class=\"gl-item\" data-sku=\"" + product.id + "\">\n<div class=\"gl-i-wrap\">\n" +
           "<div class=\"p-img\"><a target=\"_blank\" title=\"\" href=\"" + link +
           "\"><img width=\"220\" height=\"220\" src=\"//img.demo.invalid/" + product.id +
           ".jpg\"></a></div>\n<div class=\"p-price\">\n<strong class=\"J_" + product.id +
           "\" data-done=\"1\"><em>" + std::string(style.yen) + "</em><i>" + product.price +
           "</i></strong>\n</div>\n<div class=\"p-name p-name-type-2\">\n"
           "<a target=\"_blank\" title=\"限时优惠\" href=\"" +
           link + "\">\n<em>" + product.nameMarkup + "</em>\n" + promo +
           "</div>\n<div class=\"p-commit\"><strong><a id=\"J_comment_" + product.id +
           "\" target=\"_blank\" href=\"" + link + "#comment\">2000+</a>条评价</strong></div>\n" +
           TileExtras(product, style) + "</div>\n</li>\n";
}

// An e-book tile: the same markup, linking to the e-book host.
std::string EbookTile(long long halfPage, int index) {
    // "30" then halfPage * 100 + index, e.g. half page 2, index 4 gives "30204"; its links go to
    // e.jd.com, not the item host.
    const std::string id = "30" + std::to_string(halfPage * 100 + index);
    const std::string link = "//e.jd.com/" + id + ".html";
    return "<li class=\"gl-item\" data-sku=\"" + id + "\">\n<div class=\"gl-i-wrap\">\n" +
           "<div class=\"p-price\">\n<strong class=\"J_" + id +
           "\"><em>￥</em><i>25.00</i></strong>\n</div>\n<div class=\"p-name\">\n<a href=\"" +
           link + "\">\n<em>电子书 第" + std::to_string(index) +
           "卷</em>\n<i class=\"promo-words\">电子书</i>\n</a>\n</div>\n"
           "<div class=\"p-commit\"><strong><a href=\"" +
           link + "#comment\">100+</a>条评价</strong></div>\n</div>\n</li>\n";
}

// An ad tile: a price and a name, linking to the ad server, with no line feed after "</i>".
std::string AdTile(int index) {
    // No data-sku; the price is 50 + index, e.g. 61.00 at index 11.
    return "<li class=\"gl-item gl-ad\">\n<div class=\"p-price\"><strong><em>￥</em><i>" +
           std::to_string(50 + index) +
           ".00</i></strong></div>\n<div class=\"p-name\"><a target=\"_blank\" "
           "href=\"//ccc-x.demo.invalid/dsp/nc?ad=" +
           std::to_string(index) + "\"><em>推广商品 " + std::to_string(index) +
           "</em><i class=\"promo-words\">广告</i></a></div>\n</li>\n";
}

std::string ShopLink(std::string_view id, std::string_view shop, DemoMarkup markup) {
    // The shop id is read from the id's last digit, as the shop name is.
    const std::string mall = "//mall.jd.com/index-" + ShopIdOfProduct(id) + ".html";
    const std::string name(shop);
    DemoMarkup form = markup;
    if (markup == DemoMarkup::Mixed) {
        constexpr DemoMarkup kForms[] = {DemoMarkup::Classic, DemoMarkup::ShopNameBlock,
                                         DemoMarkup::GlobalPurchase};
        // Mixed picks one of three forms per product from the id's hash, so an item page keeps its
        // form on every request.
        form = kForms[StableHash(id) % 3];
    }
    switch (form) {
        case DemoMarkup::ShopNameBlock:
            return "<div class=\"name\"><a href=\"" + mall + "\" target=\"_blank\" title=\"" +
                   name + "\" clstag=\"shangpin|keycount|product|dianpuname1\">" + name +
                   "</a></div>\r\n";
        case DemoMarkup::GlobalPurchase:
            return "<div class=\"shopName\">\r\n<strong>\n<span>\r\n<a href=\"" + mall +
                   "\" target=\"_blank\">" + name + "</a>\r\n</span>\n</strong>\r\n</div>\r\n";
        default:
            return "<a class=\"name\" href=\"" + mall + "\" target=\"_blank\" title=\"" + name +
                   "\">" + name + "</a>\r\n";
    }
}

}  // namespace

std::string SearchHalfPage(std::string_view keyword, long long halfPage, std::string_view itemHost,
                           DemoMarkup markup, int run, unsigned long long seed) {
    std::string page;
    // ByteOrderMark and Mixed half pages begin with the UTF-8 BOM bytes before the doctype.
    if (markup == DemoMarkup::ByteOrderMark || markup == DemoMarkup::Mixed)
        page = "\xEF\xBB\xBF";
    page += "<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>" +
            std::string(keyword) +
            " - 商品搜索 - 京东</title>\r\n</head>\r\n<body>\r\n"
            "<div id=\"J_goodsList\" class=\"goods-list-v2 gl-type-3 J-goods-list\">\n"
            "<ul class=\"gl-warp clearfix\" data-tpl=\"3\">\n";
    // Run 1 gives the stable catalogue order; later runs give the shuffled one.
    const std::vector<DemoProduct> products = MovedHalfPageProducts(keyword, halfPage, run, seed);
    for (int index = 0; index < static_cast<int>(products.size()); ++index) {
        const TileStyle style = StyleFor(markup, halfPage, index);
        // Extra tiles are written ahead of the product at the same index and do not shift the
        // product indexes StyleFor sees.
        if (style.adBefore)
            page += AdTile(index);
        if (style.ebookBefore)
            page += EbookTile(halfPage, index);
        page += ProductTile(products[index], itemHost, style);
    }
    page += "</ul>\n</div>\r\n</body>\r\n</html>\r\n";
    return page;
}

ItemPageResponse ItemPage(std::string_view id, DemoMarkup markup) {
    const std::string shop = ShopOfProduct(id);
    // Under Mixed about a quarter of item pages are UTF-8, chosen by the id's hash.
    const bool utf8 = markup == DemoMarkup::Utf8ItemPages ||
                      (markup == DemoMarkup::Mixed && StableHash(id) % 4 == 0);
    // Under Mixed about half the item pages use bare line feeds, by the same hash.
    const bool lineFeedsOnly = markup == DemoMarkup::Mixed && StableHash(id) % 2 == 0;
    const std::string eol = lineFeedsOnly ? "\n" : "\r\n";
    std::string page = "<!DOCTYPE html>" + eol + "<html lang=\"zh-CN\">" + eol + "<head>" + eol;
    // UTF-8 pages declare their charset in the header or, for some, only in a <meta> tag.
    const bool metaOnly = utf8 && StableHash(id) % 3 != 0;
    // Hash % 3 != 0 gives a <meta> charset and a bare text/html type; otherwise the charset is
    // named only in the Content-Type.
    if (metaOnly)
        page += "<meta charset=\"utf-8\">" + eol;
    page += "<title>商品" + std::string(id) + "【行情 报价 价格 评测】-京东</title>" + eol +
            "</head>" + eol + "<body>" + eol +
            "<div class=\"crumb-wrap\"><a href=\"//www.demo.invalid/\">首页</a></div>" + eol +
            "<div class=\"J-hove-wrap\">" + eol + "<div class=\"item\">" + eol;
    // A product with no shop (last digit 0, or a digit ShopOfProduct does not read) gets the
    // self-operated contact block.
    if (shop.empty())
        page +=
            "<div class=\"contact\"><em class=\"u-jd\">自营</em> <a href=\"//mall.jd.com/index-" +
            ShopIdOfProduct(id) + ".html\" target=\"_blank\">进店逛逛</a></div>" + eol;
    else
        page += ShopLink(id, shop, markup);
    page += "</div>" + eol + "</div>" + eol + "<div class=\"sku-name\">商品详情</div>" + eol +
            "</body>" + eol + "</html>" + eol;

    if (utf8)
        return {page, metaOnly ? "text/html" : "text/html; charset=utf-8"};
    const std::string contentType =
        markup == DemoMarkup::Mixed ? "text/html; charset=gbk" : "text/html";
    // Every other page is encoded as GB18030; only Mixed names the charset (gbk) in the
    // Content-Type, the others send a bare text/html.
    return {platform::Utf8ToGb18030(page), contentType};
}

}  // namespace jdrank::demo
