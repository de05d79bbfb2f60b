#pragma once

#include <string>
#include <string_view>

#include "demosite/demo_catalogue.h"

namespace jdrank::demo {

// Today's script-built search, as the demo site serves it under DemoMarkup::ScriptBuilt.

// The list request's path and the sign that names it.
inline constexpr std::string_view kListPath = "/api";
// The login page a loopback stand-in of the site serves, and the session cookie it sets.
inline constexpr std::string_view kDemoLoginPath = "/new/login.aspx";

// The shell of search half page `halfPage`: a title, the script application's name and an
// inline script that asks the list request for this half page, with the delivery area of the
// region cookie (the demo's home region without one) and whether navigator.webdriver is set
// ("wd"), and draws its cards
// (data-sku, plugin_goodsCardWrapper, hashed class names, the price split over spans), then asks
// for the next half page once the end of the list is scrolled into view. Under the list a pager
// (the page numbers, 下一页) shows another page in place and puts its address in the history,
// its `page` counting visible pages when `visiblePages` is set, else half pages.
std::string ScriptSearchShell(std::string_view keyword, long long halfPage,
                              bool visiblePages = false);

// The list answer for one half page, as JSON (served as text/html like the site's): 30 products
// whose field names vary product by product as the site's have (wareId or skuId; jdPrice,
// realPrice or finalPrice.estimatedPrice; isAdv or extensionId; shopId as text or number), and one
// whose price and shop only its card shows; in the order of delivery region `region`, moved in
// the keyword's `run`-th search as the plain pages move.
std::string ListAnswer(std::string_view keyword, long long halfPage, std::string_view region = {},
                       int run = 1, unsigned long long seed = 0);

// Whether a product of a half page is flagged as an ad: only where the plain pages of the mixed
// markup flag it too, so that both sources of the demo agree.
bool ShownAsAd(const DemoProduct& product, long long halfPage);

// The list answer of a request that needs a logged-in session.
inline constexpr std::string_view kNeedsLoginAnswer =
    R"({"code":"605","echo":"the request needs to authenticate"})";

// A login page: pressing 登录 sets the session cookie on the demo's host.
std::string DemoLoginPage();

}  // namespace jdrank::demo
