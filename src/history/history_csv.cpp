/*
 * Turns run summaries into history CSV rows, one field per header column, and joins them under the
 * header with CR LF line ends and an optional BOM.
 */
#include "history/history_csv.h"

#include "history/csv.h"
#include "history/iso_time.h"

namespace jdrank::history {

namespace {

std::string RankField(const std::optional<int>& rank) {
    return rank ? std::to_string(*rank) : std::string();
}

}  // namespace

std::vector<std::string> HistoryFields(const RunSummary& run) {
    // The field order must match kHistoryHeader. An unknown login gives an empty field, and a
    // known one gives true or false.
    return {IsoTime(run.startedAt),
            run.keyword,
            run.shop,
            std::to_string(run.pagesAsked),
            run.complete ? "true" : "false",
            RankField(run.bestRank),
            RankField(run.bestOrganicRank),
            std::to_string(run.hits),
            run.region,
            run.browser,
            run.loggedIn ? (*run.loggedIn ? "true" : "false") : "",
            run.shopId,
            run.sku,
            run.worker};
}

std::string HistoryCsv(const std::vector<RunSummary>& runs, bool withBom) {
    std::string csv = withBom ? std::string(kUtf8Bom) : std::string();
    csv += std::string(kHistoryHeader) + "\r\n";
    for (const RunSummary& run : runs)
        csv += CsvLine(HistoryFields(run));
    return csv;
}

}  // namespace jdrank::history
