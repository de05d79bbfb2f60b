#include "history/watch_rows.h"

#include "history/iso_time.h"

namespace jdrank::history {

namespace {

std::string RankCell(const std::optional<int>& rank) {
    return rank ? std::to_string(*rank) : std::string();
}

}  // namespace

std::string DisplayTime(UnixMs time) {
    std::string text = IsoTime(time).substr(5, 11);  // "05-01T09:30"
    text[5] = ' ';
    return text;
}

std::vector<std::string> WatchCells(const WatchStatus& status) {
    std::vector<std::string> cells(watch_column::kCount);
    const WatchPair& pair = status.entry.pair;
    cells[watch_column::kKeyword] = pair.keyword;
    cells[watch_column::kShop] = pair.shop;
    cells[watch_column::kPages] = std::to_string(pair.pages);
    if (!status.latest)
        return cells;
    const RunSummary& run = *status.latest;
    cells[watch_column::kBestRank] = RankCell(run.bestRank);
    cells[watch_column::kChange] = status.change;
    cells[watch_column::kBestOrganicRank] = RankCell(run.bestOrganicRank);
    cells[watch_column::kOrganicChange] = status.organicChange;
    cells[watch_column::kLastRun] = DisplayTime(run.startedAt);
    cells[watch_column::kComplete] = run.complete ? "是" : "否";
    cells[watch_column::kRegion] = run.region;
    cells[watch_column::kWorker] = run.worker;
    return cells;
}

}  // namespace jdrank::history
