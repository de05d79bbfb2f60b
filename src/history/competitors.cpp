/*
 * Builds a keyword's competitor table. Each run's items are folded into one row per shop. The
 * latest run's rows get a change text against the previous run's rows and are sorted by best rank.
 * LoadCompetitors finds the latest complete run among the filtered summaries and the earlier one
 * of its region through PreviousInRegion. It reads both full records from the store and passes
 * them to CompetitorRows.
 */
#include "history/competitors.h"

#include <algorithm>
#include <map>

#include "history/change_text.h"
#include "history/pair_runs.h"
#include "history/store.h"

namespace jdrank::history {

namespace {

// Returns the smaller of two optional ranks; a missing one yields the other, and two missing ones
// give none.
std::optional<int> Better(std::optional<int> a, std::optional<int> b) {
    if (!a || !b)
        return a ? a : b;
    return std::min(*a, *b);
}

// Each shop's row of a run, by shop name, without the change.
std::map<std::string, CompetitorRow> ShopsOf(const RunRecord& run) {
    std::map<std::string, CompetitorRow> shops;
    for (const ItemRecord& item : run.items) {
        if (item.shop.empty())
            continue;
        // operator[] creates the row on a shop's first item; later items only update its counts
        // and best ranks.
        CompetitorRow& row = shops[item.shop];
        row.shop = item.shop;
        if (row.shopId.empty())
            row.shopId = item.shopId;
        row.bestRank = Better(row.bestRank, item.rank);
        if (!item.ad)
            row.bestOrganicRank = Better(row.bestOrganicRank, item.organicRank);
        row.page1 += item.page == 1;
        ++row.products;
        row.ads += item.ad;
        // A shop is wanted if any of its items is a hit or if it carries the run's shop name.
        row.wanted = row.wanted || item.hit || item.shop == run.shop;
    }
    return shops;
}

}  // namespace

std::vector<CompetitorRow> CompetitorRows(const RunRecord& latest, const RunRecord* previous) {
    auto shops = ShopsOf(latest);
    // When the wanted shop had no product it still gets a row; its empty best rank makes
    // ChangeText give the not-found text when pages were asked.
    if (!latest.shop.empty() && !shops.contains(latest.shop))
        shops[latest.shop] = {.shop = latest.shop, .wanted = true};
    const auto before = previous ? ShopsOf(*previous) : std::map<std::string, CompetitorRow>{};
    std::vector<CompetitorRow> rows;
    for (auto& [name, row] : shops) {
        const auto earlier = before.find(name);
        const std::optional<int> previousBest =
            earlier == before.end() ? std::nullopt : earlier->second.bestRank;
        row.change = ChangeText(previousBest, row.bestRank, true, latest.pagesAsked);
        rows.push_back(std::move(row));
    }
    // Shops with a rank come first. The map yielded rows in name order and stable_sort keeps that
    // order, so shops with equal ranks stay sorted by name.
    std::stable_sort(rows.begin(), rows.end(), [](const CompetitorRow& a, const CompetitorRow& b) {
        if (a.bestRank.has_value() != b.bestRank.has_value())
            return a.bestRank.has_value();
        return a.bestRank < b.bestRank;
    });
    return rows;
}

std::vector<std::string> CompetitorCells(const CompetitorRow& row) {
    const auto number = [](std::optional<int> value) {
        return value ? std::to_string(*value) : std::string();
    };
    return {(row.wanted ? "★ " : "") + row.shop,
            number(row.bestRank),
            number(row.bestOrganicRank),
            std::to_string(row.page1),
            std::to_string(row.products),
            std::to_string(row.ads),
            row.change};
}

Result<CompetitorTable> LoadCompetitors(Store& store, const std::string& keyword,
                                        const std::optional<std::string>& shop) {
    return LoadCompetitors(store, RunFilter{.keyword = keyword, .shop = shop});
}

Result<CompetitorTable> LoadCompetitors(Store& store, const RunFilter& filter) {
    using R = Result<CompetitorTable>;
    auto runs = store.Runs(filter);
    if (!runs)
        return R::Fail(runs.error());
    CompetitorTable table;
    for (auto run = runs->rbegin(); run != runs->rend(); ++run) {
        if (run->complete) {
            table.run = *run;
            break;
        }
    }
    if (!table.run)
        return table;
    table.previous = PreviousInRegion(runs.value(), *table.run);
    auto latest = store.Run(table.run->id);
    if (!latest)
        return R::Fail(latest.error());
    std::optional<RunRecord> previous;
    if (table.previous) {
        auto read = store.Run(table.previous->id);
        if (!read)
            return R::Fail(read.error());
        previous = std::move(read.value());
    }
    table.rows = CompetitorRows(latest.value(), previous ? &*previous : nullptr);
    return table;
}

}  // namespace jdrank::history
