/*
 * Builds the script-driven search as the demo site serves it: an HTML shell whose inline script
 * asks the list path for JSON half pages and draws the cards, plus the JSON those requests get.
 * ScriptSearchShell fills the script's KEYWORD, VISIBLE, HOME and HALF placeholders. ListAnswer
 * picks the half page's products for the run and region, and turns each into JSON through Product.
 * ShownAsAd decides the ad flag for both the JSON and the ad count, and DemoLoginPage sets the
 * session cookie only in the browser.
 */
#include "demosite/demo_script_pages.h"

#include <nlohmann/json.hpp>

#include "demosite/demo_catalogue.h"
#include "demosite/demo_markup.h"

namespace jdrank::demo {

namespace {

using Json = nlohmann::ordered_json;

// The product whose price and shop only its card shows (fields the reader does not know).
constexpr int kCardOnlyIndex = 7;

// The page's drawing script. It reads the same field variants the answers use.
constexpr std::string_view kDrawScript = R"JS(
(function () {
  var list = document.getElementById('J_goodsList');
  var end = document.getElementById('J_end');
  var pager = document.getElementById('J_pager');
  function esc(t) { var d = document.createElement('div'); d.textContent = String(t); return d.innerHTML; }
  function card(w) {
    var sku = w.wareId || w.skuId;
    var price = w.jdPrice || w.realPrice || (w.finalPrice && w.finalPrice.estimatedPrice) ||
        String(w.priceShow || '').replace('¥', '');
    var shop = w.shopName || (w.vender && w.vender.name) || '';
    var ad = w.isAdv === true || !!w.extensionId;
    var parts = String(price).split(/(\.)/);
    var spans = '<span>¥</span>' + parts.map(function (p) { return '<span>' + esc(p) + '</span>'; }).join('');
    var d = document.createElement('div');
    d.setAttribute('data-sku', String(sku));
    d.className = 'plugin_goodsCardWrapper _wrapper_3kx1a';
    d.innerHTML = '<div class="_goodsName_7hd2k _limit_2jd8s">' + w.wareName + '</div>' +
        '<div class="_price_1kd8e">' + spans + '</div>' +
        '<div class="_shopFloor_9sk2d _name_4kd9s">' + esc(shop) + '</div>' +
        (ad ? '<span class="_adTag_8dk2j">广告</span>' : '');
    return d;
  }
  var shown = 0;  // the latest page shown: answers for an earlier one are dropped
  var observer = null;
  // The delivery region from the site's cookie, as the list request's "area".
  var region = /(?:^|;\s*)ipLoc-djd=([^;]*)/.exec(document.cookie);
  var area = (region ? decodeURIComponent(region[1]) : HOME).replace(/-/g, '_');
  function load(page, then) {
    var mine = shown;
    var body = JSON.stringify({keyword: KEYWORD, page: page, s: (page - 1) * 30 + 1, area: area});
    fetch('/api?functionId=pc_search_searchWare&appid=search-pc-java&client=pc&body=' +
          encodeURIComponent(body) + '&h5st=demo&wd=' + (navigator.webdriver ? 1 : 0))
      .then(function (r) { return r.text(); })
      .then(function (t) {
        if (mine !== shown) return;
        var a = JSON.parse(t);
        ((a.data && a.data.wareList) || []).forEach(function (w) { list.appendChild(card(w)); });
        if (then) then();
      })
      .catch(function () {});
  }
  // The pager: the visible pages around this one, 上一页 and 下一页.
  function drawPager(current) {
    var html = current > 1 ? '<a href="javascript:;" data-page="' + (current - 1) + '">&lt;上一页</a>' : '';
    for (var p = 1; p <= 10; ++p)
      html += '<a href="javascript:;" data-page="' + p + '"' + (p === current ? ' class="_active_3kd9s"' : '') + '>' + p + '</a>';
    pager.innerHTML = html + '<a href="javascript:;" data-page="' + (current + 1) + '">下一页&gt;</a>';
  }
  // Shows the visible page of half page `half` in place: its first half now, the second once the
  // end of the list is scrolled into view.
  function show(half) {
    ++shown;
    list.innerHTML = '';
    if (observer) observer.disconnect();
    drawPager((half + 1) / 2);
    load(half, function () {
      var asked = false;
      observer = new IntersectionObserver(function (entries) {
        if (!asked && entries.some(function (e) { return e.isIntersecting; })) {
          asked = true;
          load(half + 1);
        }
      });
      observer.observe(end);
    });
  }
  pager.addEventListener('click', function (e) {
    var page = Number(e.target.getAttribute && e.target.getAttribute('data-page'));
    if (!page) return;
    history.pushState(null, '', '/Search?keyword=' + encodeURIComponent(KEYWORD) +
                      '&enc=utf-8&page=' + (VISIBLE ? page : 2 * page - 1));
    window.scrollTo(0, 0);
    show(2 * page - 1);
  });
  show(HALF);
})();
)JS";

// Replaces every occurrence of `from` with `to`, working on a copy. Each search resumes after the
// inserted text, so text from `to` is never scanned again.
std::string Replace(std::string text, std::string_view from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Turns one product into a list entry whose field names follow its position. For example, index 0
// gives wareId, jdPrice, shopName, shopId as text and isAdv. Index 7 gives skuId, priceShow "¥…"
// and vender.name, with shopId as a number (7 % 4 == 3) and extensionId.
Json Product(const DemoProduct& product, int index, long long halfPage) {
    const bool ad = ShownAsAd(product, halfPage);
    Json ware = Json::object();
    // Every fourth product (indices 3, 7, 11, …) sends shopId as a JSON number rather than text.
    const bool numbers = index % 4 == 3;
    ware[index % 2 == 0 ? "wareId" : "skuId"] = product.id;
    ware["wareName"] = product.nameMarkup;
    const std::string shop = TileShopName(product);
    // The card-only entry uses the fields the drawing script reads last: priceShow with its "¥"
    // stripped, and vender.name.
    if (index == kCardOnlyIndex) {
        ware["priceShow"] = "¥" + product.price;
        ware["vender"] = {{"name", shop}};
    } else if (index % 3 == 0) {
        ware["jdPrice"] = product.price;
        ware["shopName"] = shop;
    } else if (index % 3 == 1) {
        ware["realPrice"] = product.price;
        ware["shopName"] = shop;
    } else {
        ware["finalPrice"] = {{"estimatedPrice", product.price}};
        ware["shopName"] = shop;
    }
    // std::stoll throws when shopId does not begin with a number, so numeric entries need a
    // numeric shop id.
    if (numbers)
        ware["shopId"] = std::stoll(product.shopId);
    else
        ware["shopId"] = product.shopId;
    // A non-ad odd entry gets an empty extensionId, which the script's `!!w.extensionId` reads as
    // false.
    if (index % 2 == 0)
        ware["isAdv"] = ad;
    else
        ware["extensionId"] = ad ? "ext-" + product.id : "";
    return ware;
}

}  // namespace

// The page is UTF-8. Its title and styles are fixed, and the cards, the end marker and the pager
// are filled in by the script.
std::string ScriptSearchShell(std::string_view keyword, long long halfPage, bool visiblePages) {
    const std::string title = std::string(keyword) + " - 商品搜索 - 京东";
    std::string page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" +
                       title +
                       "</title>\n<script>window.commonAppId='search-pc-java';</script>\n"
                       "<style>#J_goodsList{width:1200px}"
                       ".plugin_goodsCardWrapper{display:inline-block;vertical-align:top;"
                       "width:230px;height:320px}._pagination_2kd8s a{margin:0 6px}</style>\n"
                       "</head>\n<body>\n";
    page +=
        "<div id=\"J_goodsList\" class=\"_list_8dj2k\"></div>\n"
        "<div id=\"J_end\" class=\"_end_2kd8d\" style=\"height:10px\"></div>\n"
        "<div id=\"J_pager\" class=\"_pagination_2kd8s\"></div>\n<script>";
    // The keyword as a script string that cannot end the script element.
    const std::string keywordText = Replace(Json(std::string(keyword)).dump(), "</", "<\\/");
    // KEYWORD becomes a JSON-quoted string literal, VISIBLE a boolean literal, HOME the quoted
    // home region and HALF a bare integer. With HALF = 3, the pager opens on visible page (3 + 1)
    // / 2 = 2.
    std::string script = Replace(std::string(kDrawScript), "KEYWORD", keywordText);
    script = Replace(std::move(script), "VISIBLE", visiblePages ? "true" : "false");
    script = Replace(std::move(script), "HOME", Json(std::string(kDemoHomeRegion)).dump());
    page += Replace(std::move(script), "HALF", std::to_string(halfPage));
    return page + "</script>\n</body>\n</html>\n";
}

// Uses the mixed markup's tile facts whatever markup is being served, so the script-built list
// flags an ad only where the mixed plain pages do.
bool ShownAsAd(const DemoProduct& product, long long halfPage) {
    return product.ad && TileFactsOf(DemoMarkup::Mixed, halfPage).ad;
}

// An empty region counts as the home region. In run 1 the region's own order is used. In later
// runs any other region XORs its stable hash into the seed, so each region moves differently under
// one seed.
std::string ListAnswer(std::string_view keyword, long long halfPage, std::string_view region,
                       int run, unsigned long long seed) {
    Json wares = Json::array();
    int ads = 0;
    // The region's own order in the first run; later runs move it, each region its own way.
    const bool home = region.empty() || region == kDemoHomeRegion;
    const std::vector<DemoProduct> products =
        run > 1
            ? MovedHalfPageProducts(keyword, halfPage, run, home ? seed : seed ^ StableHash(region))
            : RegionalHalfPageProducts(keyword, halfPage, region);
    // The products and the ad count go through the same ShownAsAd check, so advCount always equals
    // the number of entries flagged as ads.
    for (int index = 0; index < static_cast<int>(products.size()); ++index) {
        wares.push_back(Product(products[index], index, halfPage));
        ads += ShownAsAd(products[index], halfPage) ? 1 : 0;
    }
    // The code is the string "0", and resultCount is always 6000 whatever the product count.
    Json answer = {{"code", "0"},
                   {"data", {{"resultCount", 6000}, {"wareList", wares}, {"advCount", ads}}}};
    // ensure_ascii is false, so the UTF-8 is written raw. Invalid UTF-8 is written as U+FFFD
    // instead of making dump throw.
    return answer.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The login button only sets the cookie `thor=demo-session` for path / in the browser, and sends
// no form to the server.
std::string DemoLoginPage() {
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta "
           "charset=\"utf-8\">\n<title>京东-欢迎登录</title>\n"
           "</head>\n<body>\n<div class=\"login-form\">\n<div class=\"login-tab\">请登录</div>\n"
           "<input id=\"loginname\" type=\"text\">\n<input id=\"nloginpwd\" type=\"password\">\n"
           "<button id=\"loginsubmit\" onclick=\"document.cookie='thor=demo-session; path=/'; "
           "this.textContent='已登录'\">登录</button>\n</div>\n</body>\n</html>\n";
}

}  // namespace jdrank::demo
