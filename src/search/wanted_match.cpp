/*
 * Reads the SKU out of item links and decides which listed rows are hits of a search.
 */
#include "search/wanted_match.h"

#include "search/search_request.h"

namespace jdrank {

std::string SkuOfLink(std::string_view link) {
    // The query and fragment are cut first, so "100012.html?x" still ends in ".html".
    link = link.substr(0, link.find_first_of("?#"));
    if (const auto slash = link.rfind('/'); slash != std::string_view::npos)
        link.remove_prefix(slash + 1);
    if (!link.ends_with(".html"))
        return {};
    link.remove_suffix(5);
    if (link.empty() || link.find_first_not_of("0123456789") != std::string_view::npos)
        return {};
    return std::string(link);
}

bool IsWantedRow(const SearchRequest& request, const ItemRow& row, Outcome status) {
    // The tests go in order: a wanted SKU, then a wanted shop id, then a shop name. The first one
    // set decides alone.
    if (!request.wantedSku.empty())
        return SkuOfLink(row.link) == request.wantedSku;
    if (!request.wantedShopId.empty())
        return row.shopId == request.wantedShopId;
    // A placeholder never matches; an empty wanted name matches no shop.
    const std::string& wanted = request.wantedShop;
    return status == Outcome::Ok && !wanted.empty() && row.shop.find(wanted) != std::string::npos;
}

}  // namespace jdrank
