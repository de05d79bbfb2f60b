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

// The two forms of a search page's address: its `page` counting half pages (page N shows
// halves 2N-1 and 2N, asked as page=2N-1) or visible pages (page=N).
enum class PageForm { HalfPages, VisiblePages };
PageForm OtherForm(PageForm form);
std::string_view FormName(PageForm form);  // "half", "visible"
std::optional<PageForm> FormNamed(std::string_view name);
// The search path of result page `page` in `form`.
std::string SearchPath(std::string_view keyword, int page, PageForm form);

// The half page a list request asks for: the `page` of its body (JSON, in the address's `body`
// parameter or in a form-encoded request body). Nullopt when it names none.
std::optional<long long> ListRequestHalf(std::string_view url, std::string_view postData = {});

// The script that reads the page as it stands: address, title, block signs, whether the view
// has reached the end of the page, how many product cards there are and the first
// kCardsPerPage + 1 of them in document order, each text cut short. Evaluates to a JSON text of
// bounded size, whatever the page holds.
const std::string& PageStateScript();
// The longest answer a page script may give; a longer one is not read.
inline constexpr std::size_t kLongestAnswer = 256 * 1024;

// The script that finds the page's own pager link to result page `page` (its number, else
// 下一页 when `next` is set): where it is in the view. Evaluates to a JSON text.
std::string PagerTargetScript(int page, bool next);
struct PagerTarget {
    bool found = false;
    double x = 0, y = 0, width = 0, height = 0;  // its box, in the view's coordinates
    double viewHeight = 0;
};
std::optional<PagerTarget> ReadPagerTarget(std::string_view json);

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
    bool shields = false;       // the risk check's script sign
    bool softBlock = false;     // the soft-block notice
    bool noResults = false;     // the site's own "no results" notice
    bool ready = false;         // the document has been read in full (its scripts may run on)
    bool loaded = false;        // everything it asked for has come (images and all)
    bool atEnd = false;         // the view shows the end of the page
    int total = 0;              // product cards on the page
    std::vector<Card> cards{};  // the first of them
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
