#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site/site_hosts.h"

// What jdrank knows of the site's script-built search page: the script that reads it, its product
// cards, the blocks it shows, its login page and the cookies of a logged-in session.
namespace jdrank::site {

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

}  // namespace jdrank::site
