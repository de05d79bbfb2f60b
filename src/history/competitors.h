#pragma once

#include <optional>
#include <string>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"

namespace jdrank::history {

class Store;

// One shop on the pages a run read.
struct CompetitorRow {
    std::string shop{};
    std::string shopId{};
    std::optional<int> bestRank{};         // none only for the wanted shop without a product
    std::optional<int> bestOrganicRank{};  // the best among its products that are not ads
    int page1 = 0;                         // its products on page 1
    int products = 0;
    int ads = 0;
    std::string change{};  // ChangeText of its best rank against the previous complete run
    bool wanted = false;   // the run's wanted shop

    bool operator==(const CompetitorRow&) const = default;
};

// The shops of `latest` ordered by best rank (shop name on a tie), the change of each against
// `previous` (none: no earlier complete run). Items without a shop are left out. The wanted shop
// is always listed: without a product it comes last with no rank and "未上榜".
std::vector<CompetitorRow> CompetitorRows(const RunRecord& latest, const RunRecord* previous);

// A row's cells in the window: the shop (the wanted one marked "★ "), best rank, best organic
// rank, products on page 1, products, ads and change.
std::vector<std::string> CompetitorCells(const CompetitorRow& row);

// A keyword's competitor table: the latest complete run and the complete run before it.
struct CompetitorTable {
    std::optional<RunSummary> run{};       // none: no complete run of the keyword yet
    std::optional<RunSummary> previous{};  // none: no complete run before it
    std::vector<CompetitorRow> rows{};
};

// The table of the keyword's runs (of that wanted shop only when given). Incomplete runs are
// passed over: a shop missing from a run that did not read every page has not dropped out. The
// previous run is the last complete one of the latest run's region: two regions order their
// results differently.
Result<CompetitorTable> LoadCompetitors(Store& store, const std::string& keyword,
                                        const std::optional<std::string>& shop = std::nullopt);
// The same over the runs the filter takes (a watched pair's: PairFilter).
Result<CompetitorTable> LoadCompetitors(Store& store, const RunFilter& filter);

}  // namespace jdrank::history
