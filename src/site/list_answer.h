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
// 605: the site refuses the list to this browser (its device signs do not match the session).
inline constexpr std::string_view kRefusedCode = "605";
// Products a result page shows: two list answers of 30.
inline constexpr int kCardsPerPage = 60;

// A list answer: its products by sku, or why the site refused it ("list-refused" for code 605,
// "rate-limited" for a 403).
struct ListAnswer {
    std::optional<std::string> refusal;
    std::map<std::string, ProductEntry> products;
};
ListAnswer ReadListAnswer(int httpStatus, std::string_view body);

// The half page a list request asks for: the `page` of its body (JSON, in the address's `body`
// parameter or in a form-encoded request body). Nullopt when it names none.
std::optional<long long> ListRequestHalf(std::string_view url, std::string_view postData = {});

// A card's product: each field from the list answer's product when it has it, else from the
// card. The link is the item page's path, "SKU.html".
ProductEntry JoinCard(const Card& card, const ProductEntry* answered);

}  // namespace jdrank::site
