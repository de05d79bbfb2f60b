#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.h"

namespace jdrank::history {

// The columns of the history table, in this order.
inline constexpr std::string_view kHistoryHeader =
    "time,keyword,shop,pages,complete,bestRank,bestOrganicRank,hits,region,browser,loggedIn,"
    "shopId,sku,worker";

// The fields of one run under kHistoryHeader: time ISO 8601 with offset, complete true/false,
// a rank with no hit empty, a region, browser or login not known empty, a shop id or SKU not asked
// empty, the worker that read it (empty: none). New columns go at the end, so that scripts reading
// the older header keep working.
std::vector<std::string> HistoryFields(const RunSummary& run);

// The runs as CSV (RFC 4180, CR LF line ends) with the header line. For a file that spreadsheet
// programs open as UTF-8, `withBom` puts a UTF-8 BOM in front.
std::string HistoryCsv(const std::vector<RunSummary>& runs, bool withBom);

}  // namespace jdrank::history
