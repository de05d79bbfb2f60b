/*
 * Turns watch-list data into the strings the history tab shows. Extras builds the comma-joined
 * tail of a pair's optional fields, which PairLabel and ShopCell wrap in full-width parentheses.
 * WatchCells fills one cell per watch_column index and leaves the run cells empty until the pair
 * has a latest run.
 */
#include "history/watch_rows.h"

#include "history/iso_time.h"

namespace jdrank::history {

namespace {

std::string RankCell(const std::optional<int>& rank) {
    // A missing rank, meaning no hit, shows as an empty cell rather than a number.
    return rank ? std::to_string(*rank) : std::string();
}

// "店铺ID 1001，SKU 100012" of the named parts, with the region first when `region` says so.
std::string Extras(const WatchPair& pair, bool region) {
    std::string text;
    // Empty fields are skipped, and the full-width comma goes only between present parts, so a
    // pair naming only a SKU gives "SKU 100012".
    const auto add = [&text](std::string_view name, const std::string& value) {
        if (value.empty())
            return;
        if (!text.empty())
            text += "，";
        text += std::string(name) + " " + value;
    };
    if (region)
        add("配送地区", pair.region);
    add("店铺ID", pair.shopId);
    add("SKU", pair.sku);
    return text;
}

}  // namespace

std::string PairLabel(const WatchPair& pair) {
    const std::string extras = Extras(pair, true);
    // The parentheses are added only when at least one extra is present.
    return pair.keyword + " / " + pair.shop + (extras.empty() ? "" : "（" + extras + "）");
}

std::string ShopCell(const WatchPair& pair) {
    const std::string extras = Extras(pair, false);
    return pair.shop + (extras.empty() ? "" : "（" + extras + "）");
}

std::string DisplayTime(UnixMs time) {
    // Takes characters 5 to 15 of the ISO time ("MM-DDThh:mm" out of "YYYY-MM-DDThh:mm…"), then
    // turns the 'T' at index 5 into a space. It needs IsoTime to give at least 16 characters in
    // that form.
    std::string text = IsoTime(time).substr(5, 11);  // "05-01T09:30"
    text[5] = ' ';
    return text;
}

std::vector<std::string> WatchCells(const WatchStatus& status) {
    // Sized to kCount so every column index is valid; any cell not set stays empty.
    std::vector<std::string> cells(watch_column::kCount);
    const WatchPair& pair = status.entry.pair;
    cells[watch_column::kKeyword] = pair.keyword;
    cells[watch_column::kShop] = ShopCell(pair);
    cells[watch_column::kPages] = std::to_string(pair.pages);
    cells[watch_column::kRegion] = pair.region;
    if (!status.latest)
        return cells;
    const RunSummary& run = *status.latest;
    cells[watch_column::kBestRank] = RankCell(run.bestRank);
    cells[watch_column::kChange] = status.change;
    cells[watch_column::kBestOrganicRank] = RankCell(run.bestOrganicRank);
    cells[watch_column::kOrganicChange] = status.organicChange;
    cells[watch_column::kLastRun] = DisplayTime(run.startedAt);
    cells[watch_column::kComplete] = run.complete ? "是" : "否";
    // The pair's own region wins; the run's region fills in only when the pair names none.
    if (pair.region.empty())
        cells[watch_column::kRegion] = run.region;
    cells[watch_column::kWorker] = run.worker;
    return cells;
}

}  // namespace jdrank::history
