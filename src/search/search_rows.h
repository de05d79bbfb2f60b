#pragma once

#include <string>
#include <string_view>

#include "search/outcome.h"

namespace jdrank {

// Shop cell texts of a row whose lookup has not run yet, or never ran (the search was stopped).
inline constexpr std::string_view kWaitingShop = "等待获取...";
inline constexpr std::string_view kSkippedShop = "未查询";

// One product of the result pages as the item list shows it.
struct ItemRow {
    int index = 0;  // overall rank: 1-based over every page of the search
    std::string name{};
    std::string price{};   // as the page shows it, without the yen sign
    std::string shopId{};  // empty when unknown
    std::string shop{};    // "等待获取..." until the lookup has ended
    std::string link{};    // the item page's path on the item host
    int position = 0;      // 1-based place on its result page
    int page = 0;          // result page it was found on
    bool ad = false;       // a paid placement
    int organicRank = 0;   // 1-based among the products that are not ads; 0 for an ad
    Outcome shopStatus = Outcome::Skipped;  // how the lookup went; skipped until it has run
    // Why the lookup is not ok: "no-shop", "http-500", "login", "stopped", ...; empty when ok.
    std::string shopReason{};

    bool operator==(const ItemRow&) const = default;
};

// One product of the wanted shop as the hit list shows it.
struct HitRow {
    int index = 0;  // 1-based place in the hit list
    std::string name{};
    std::string price{};
    std::string shopId{};
    std::string shop{};
    std::string link{};
    int rank = 0;        // the item's overall rank (its index)
    std::string note{};  // page + "页,位置:" + position
    bool ad = false;
    int organicRank = 0;    // 0 for an ad
    std::string keyword{};  // of the search that found it
    std::string time{};     // when that search started, local "YYYY-MM-DD HH:MM:SS"

    bool operator==(const HitRow&) const = default;
};

}  // namespace jdrank
