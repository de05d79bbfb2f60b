#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "site/site_hosts.h"

// What jdrank knows of the site's script-built search page: the script that reads it, its product
// cards, the blocks it shows, its login page and the cookies of a logged-in session.
namespace jdrank::site {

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

}  // namespace jdrank::site
