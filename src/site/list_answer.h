#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "site/page_script.h"
#include "site/product_entry.h"

// The product list request the script-built search page makes, and its answer.
namespace jdrank::site {

// The list request's sign in its address, and the answer's codes.
inline constexpr std::string_view kListRequestSign = "functionId=pc_search_searchWare";
inline constexpr std::string_view kNeedsLoginCode = "605";
// Products a result page shows: two list answers of 30.
inline constexpr int kCardsPerPage = 60;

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

}  // namespace jdrank::site
