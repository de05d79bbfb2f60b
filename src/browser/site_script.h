#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_page_parser.h"
#include "search/search_request.h"

// What jdrank knows of the site's script-built search page, in one place: where its pages are,
// how its list answers and its product cards look, how its blocks show, and which cookies make a
// logged-in session. Change it here when the site changes.
namespace jdrank::browser::site {

// The product list request the page's script makes, and the answer's codes.
inline constexpr std::string_view kListRequestSign = "functionId=pc_search_searchWare";
inline constexpr std::string_view kNeedsLoginCode = "605";
// Products a result page shows: two list answers of 30.
inline constexpr int kCardsPerPage = 60;

// Blocks: the login wall, the risk check and its page, the soft block inside the page.
inline constexpr std::string_view kLoginHost = "passport.jd.com";
inline constexpr std::string_view kLoginPath = "/new/login.aspx";
inline constexpr std::string_view kRiskHost = "cfe.m.jd.com";
inline constexpr std::string_view kRiskPath = "/privatedomain/risk_handler/";
inline constexpr std::string_view kVerifyTitle = "京东验证";
inline constexpr std::string_view kShieldsSign = "JDR_shields";
inline constexpr std::string_view kSoftBlockClass = "_noDataCen_";
inline constexpr std::string_view kSoftBlockText = "抱歉由于访问频繁导致无法搜索，请稍后再试！";
inline constexpr std::string_view kNoResultsNotice = "没有找到与";

// The cookies of a logged-in session, and the site's cookie domain.
inline constexpr std::string_view kSessionCookies[] = {"thor", "pt_key"};
inline constexpr std::string_view kSiteDomain = "jd.com";

// True for 127.0.0.1, localhost and [::1] (with or without a port): asked over http; every
// other host over https.
bool IsLoopbackHost(std::string_view host);
// "http://" or "https://" + host + path.
std::string SiteAddress(std::string_view host, std::string_view path);
// The login page: the site's, or the login page of a loopback stand-in on its search host.
std::string LoginAddress(const SiteHosts& hosts);

// The script that reads the page as it stands: address, title, block signs and the product
// cards in document order. Evaluates to a JSON text.
const std::string& PageStateScript();
// Scrolls to the end of the list, so that the page loads its next products.
inline constexpr std::string_view kScrollScript =
    "window.scrollTo(0, document.documentElement.scrollHeight)";

// One card as the page draws it.
struct Card {
    std::string sku{};
    std::string name{};
    std::string price{};  // the price spans joined
    std::string shop{};
    bool ad = false;
};

struct PageState {
    std::string address{};
    std::string title{};
    bool shields = false;    // the risk check's script sign
    bool softBlock = false;  // the soft-block notice
    bool noResults = false;  // the site's own "no results" notice
    bool complete = false;   // the document has loaded
    std::vector<Card> cards{};
};
// The state the script gave; nullopt when its text is not what the script makes.
std::optional<PageState> ReadPageState(std::string_view json);

// The block a page shows, as the reasons of page outcomes name it: "login", "verify",
// "rate-limited"; nullopt when it shows none.
std::optional<std::string> BlockOfPage(const PageState& state);
// The block an address leads to (a document request toward the login or risk host).
std::optional<std::string> BlockOfAddress(std::string_view address);

// A list answer: its products by sku, or why the site refused it ("login" for a request that
// "needs to authenticate", "rate-limited" for a 403).
struct ListAnswer {
    std::optional<std::string> refusal;
    std::map<std::string, ProductEntry> products;
};
ListAnswer ReadListAnswer(int httpStatus, std::string_view body);

// A card's product: each field from the list answer's product when it has it, else from the
// card. The link is the item page's path, "SKU.html".
ProductEntry JoinCard(const Card& card, const ProductEntry* answered);

}  // namespace jdrank::browser::site
