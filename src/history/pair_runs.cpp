/*
 * Matches stored runs to watch pairs and builds watch list rows. Runs are ordered by start time,
 * then id. The newest run is the row's latest run, and the newest earlier complete run of the same
 * region is its baseline. ChangeText turns the two runs' best and organic ranks into the row's
 * change texts.
 */
#include "history/pair_runs.h"

#include <tuple>

#include "history/change_text.h"

namespace jdrank::history {

namespace {

// The id breaks ties between runs started in the same millisecond, so the order is total and
// agrees with the PostgreSQL store's ORDER BY started_at, id.
bool Before(const RunSummary& a, const RunSummary& b) {
    return std::tie(a.startedAt, a.id) < std::tie(b.startedAt, b.id);
}

// An unset field accepts any value; a set one, even the empty string, needs an exact match.
bool Fits(const std::optional<std::string>& wanted, const std::string& value) {
    return !wanted || *wanted == value;
}

}  // namespace

bool SamePair(const WatchPair& a, const WatchPair& b) {
    return std::tie(a.keyword, a.shop, a.region, a.shopId, a.sku) ==
           std::tie(b.keyword, b.shop, b.region, b.shopId, b.sku);
}

RunFilter PairFilter(const WatchPair& pair) {
    return {.keyword = pair.keyword,
            .shop = pair.shop,
            .shopId = pair.shopId,
            .sku = pair.sku,
            .region = pair.region.empty() ? std::nullopt : std::optional(pair.region)};
}

bool Matches(const RunFilter& filter, const RunSummary& run) {
    return Fits(filter.keyword, run.keyword) && Fits(filter.shop, run.shop) &&
           Fits(filter.shopId, run.shopId) && Fits(filter.sku, run.sku) &&
           Fits(filter.region, run.region);
}

std::optional<RunSummary> PreviousInRegion(const std::vector<RunSummary>& runs,
                                           const RunSummary& run) {
    std::optional<RunSummary> previous;
    // A linear scan keeps the greatest qualifying run, so `runs` need not be sorted here; the run
    // itself is skipped by its id.
    for (const RunSummary& earlier : runs) {
        if (earlier.id != run.id && earlier.complete && earlier.region == run.region &&
            Before(earlier, run) && (!previous || Before(*previous, earlier)))
            previous = earlier;
    }
    return previous;
}

WatchStatus StatusOf(const WatchEntry& entry, const std::vector<RunSummary>& runs) {
    std::optional<RunSummary> latest;
    // An empty `runs` leaves latest unset, and the row then has neither a run nor a change text.
    for (const RunSummary& run : runs)
        if (!latest || !Before(run, *latest))
            latest = run;
    auto previous = latest ? PreviousInRegion(runs, *latest) : std::nullopt;
    return StatusOf(entry, std::move(latest), std::move(previous));
}

RunFilter ComparedFilter(const WatchPair& pair, const RunSummary& run) {
    RunFilter filter = PairFilter(pair);
    // This replaces even an unset pair region, so a run of unknown region ('') is compared only
    // with other runs of ''.
    filter.region = run.region;
    return filter;
}

WatchStatus StatusOf(const WatchEntry& entry, std::optional<RunSummary> latest,
                     std::optional<RunSummary> previous) {
    WatchStatus status{
        .entry = entry, .latest = std::move(latest), .previousComplete = std::move(previous)};
    if (const auto& run = status.latest) {
        const auto& before = status.previousComplete;
        // Without a previous complete run, ChangeText gets nullopt as the earlier rank.
        status.change = ChangeText(before ? before->bestRank : std::nullopt, run->bestRank,
                                   run->complete, run->pagesAsked);
        status.organicChange = ChangeText(before ? before->bestOrganicRank : std::nullopt,
                                          run->bestOrganicRank, run->complete, run->pagesAsked);
    }
    return status;
}

}  // namespace jdrank::history
