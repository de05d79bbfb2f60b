/*
 * Keeps the history tab's rows as a copy read from a store that it opens itself. The copy holds
 * the watch list's pairs with their latest runs, followed by the pairs searched but not watched,
 * which carry entry id 0. Each successful change (watch, add, edit, remove) goes to the store and
 * then calls Refresh, so the rows follow the store rather than being patched in place. Row indexes
 * are positions in that copy and are checked by At. While no store is open, calls fail with
 * problem_, the reason set when opening.
 */
#include "shell/history_tab_model.h"

#include <algorithm>
#include <iterator>

#include "history/batch_file.h"
#include "history/change_text.h"
#include "history/history_export.h"
#include "history/pair_runs.h"
#include "history/store_factory.h"
#include "history/watch_rows.h"
#include "platform/text/utf8_path.h"
#include "search/text_number.h"
#include "shell/presets.h"

namespace jdrank {

namespace {

using history::Done;
using history::Status;

// Fails with the given reason; callers pass problem_ when no store is open, or kNoPairSelected
// when the row is bad.
Status NoStore(const std::string& problem) {
    return Status::Fail(problem);
}

}  // namespace

std::string DuplicatePairText(const history::WatchPair& pair) {
    return "监控列表中已有这一对：" + history::PairLabel(pair);
}

std::string RemoveQuestion(const history::WatchPair& pair) {
    return "从监控列表删除 " + history::PairLabel(pair) + "？（已记录的历史保留）";
}

PairInput InputOf(const history::WatchPair& pair) {
    return {.keyword = pair.keyword,
            .shop = pair.shop,
            .pages = std::to_string(pair.pages),
            .region = pair.region,
            .shopId = pair.shopId,
            .sku = pair.sku};
}

std::string HistoryOffText(const std::filesystem::path& usualFile) {
    return "演示搜索不记录历史（演示的商品和店铺都是虚构的）。平常启动本程序时，每次搜索都自动记录"
           "在 " +
           platform::Utf8FromPath(usualFile) +
           "。要把演示搜索也记下来，请在启动本程序的命令后面加上 --db 和一个文件名。";
}

std::string HistoryLocationText(const std::filesystem::path& file) {
    return "历史记录保存在 " + history::ShownAddress(platform::Utf8FromPath(file)) +
           "。选中一行，查看它的排名变化。";
}

HistoryTabModel::HistoryTabModel(std::optional<std::filesystem::path> file,
                                 const std::filesystem::path& usualFile)
    : file_(std::move(file)) {
    // Without a file, searches are not recorded: store_ stays null and problem_ explains why, so
    // every later store call returns that text.
    if (!file_) {
        problem_ = HistoryOffText(usualFile);
        return;
    }
    auto opened = history::OpenStore(platform::Utf8FromPath(*file_));
    // A store that fails to open also leaves store_ null, with the store's message as problem_.
    if (opened)
        store_ = std::move(opened.value());
    else
        problem_ = opened.error();
}

Status HistoryTabModel::Reopen(const std::filesystem::path& file) {
    auto opened = history::OpenStore(platform::Utf8FromPath(file));
    // Nothing has changed at this point, so on failure the current store, file and rows stay in
    // use.
    if (!opened)
        return Status::Fail(opened.error());
    store_ = std::move(opened.value());
    file_ = file;
    problem_.clear();
    // The old store's rows are dropped first, so a Refresh that fails leaves an empty list rather
    // than rows of another store.
    rows_.clear();
    static_cast<void>(Refresh());  // a store that opened but cannot be read says so when shown
    return Done{};
}

namespace {

// A searched run's pair: its keyword, shop, shop id and SKU (a search names no region of its
// own: its runs are compared region by region).
history::WatchPair SearchedPair(const history::RunSummary& run) {
    return {.keyword = run.keyword,
            .shop = run.shop,
            .pages = run.pagesAsked,
            .shopId = run.shopId,
            .sku = run.sku};
}

std::vector<history::WatchStatus> SearchedPairs(const std::vector<history::RunSummary>& runs,
                                                const std::vector<history::WatchStatus>& watched) {
    // Runs come oldest first: each pair's last run gives its pages.
    std::vector<std::pair<history::WatchPair, std::vector<history::RunSummary>>> pairs;
    // Example: runs X(3 pages), Y, X(5 pages), none of them watched, give two rows: X with pages 5
    // and both of its runs, then Y.
    for (const history::RunSummary& run : runs) {
        // A run that any watched pair's filter matches belongs to that watched row and is left out
        // here.
        const bool isWatched =
            std::any_of(watched.begin(), watched.end(), [&run](const history::WatchStatus& row) {
                return history::Matches(history::PairFilter(row.entry.pair), run);
            });
        if (isWatched)
            continue;
        const history::WatchPair pair = SearchedPair(run);
        auto listed = std::find_if(pairs.begin(), pairs.end(), [&pair](const auto& searched) {
            return history::SamePair(searched.first, pair);
        });
        // A pair seen for the first time is appended, so rows keep the order of their first run.
        if (listed == pairs.end())
            listed = pairs.insert(pairs.end(), {pair, {}});
        listed->first.pages = run.pagesAsked;
        listed->second.push_back(run);
    }
    std::vector<history::WatchStatus> statuses;
    for (const auto& [pair, pairRuns] : pairs)
        statuses.push_back(history::StatusOf({.id = 0, .pair = pair}, pairRuns));
    return statuses;
}

}  // namespace

Status HistoryTabModel::Refresh() {
    if (!store_)
        return NoStore(problem_);
    // Both reads finish before rows_ is touched, so a failed read leaves the previous rows in
    // place.
    auto overview = store_->WatchOverview();
    if (!overview)
        return Status::Fail(overview.error());
    auto runs = store_->Runs({});
    if (!runs)
        return Status::Fail(runs.error());
    rows_ = std::move(overview.value());
    auto searched = SearchedPairs(*runs, rows_);
    rows_.insert(rows_.end(), std::make_move_iterator(searched.begin()),
                 std::make_move_iterator(searched.end()));
    return Done{};
}

bool HistoryTabModel::Watched(int row) const {
    const auto* status = At(row);
    // An id of 0 marks a searched-only row; out-of-range rows count as not watched.
    return status && status->entry.id != 0;
}

Status HistoryTabModel::WatchRow(int row) {
    const auto* status = At(row);
    // A null store reports problem_; an open store with a bad row reports that no row is selected.
    if (!store_ || !status)
        return NoStore(store_ ? std::string(kNoPairSelected) : problem_);
    // A row already on the watch list is refused with the duplicate text rather than being watched
    // twice.
    if (status->entry.id != 0)
        return Status::Fail(DuplicatePairText(status->entry.pair));
    if (const auto added = store_->Watch(status->entry.pair); !added)
        return Status::Fail(added.error());
    return Refresh();
}

const history::WatchStatus* HistoryTabModel::At(int row) const {
    // Negative and past-the-end rows yield null, which callers treat as no selection.
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

int HistoryTabModel::RowOf(const history::WatchPair& pair) const {
    // A linear scan in which the first matching row wins, and watched rows come before searched
    // ones.
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        if (history::SamePair(rows_[row].entry.pair, pair))
            return static_cast<int>(row);
    }
    return -1;
}

std::vector<std::string> HistoryTabModel::Cells(int row) const {
    const auto* status = At(row);
    if (!status)
        return {};
    auto cells = history::WatchCells(*status);
    // A pair searched but not watched says so where its pages stand.
    if (status->entry.id == 0)
        cells[history::watch_column::kPages] += std::string(" ") + std::string(kNotWatchedMark);
    return cells;
}

std::optional<history::WatchPair> HistoryTabModel::Pair(int row) const {
    const auto* status = At(row);
    return status ? std::optional(status->entry.pair) : std::nullopt;
}

std::vector<history::WatchPair> HistoryTabModel::Pairs() const {
    std::vector<history::WatchPair> pairs;
    for (const auto& status : rows_)
        pairs.push_back(status.entry.pair);
    return pairs;
}

history::Result<history::WatchPair> HistoryTabModel::Typed(const PairInput& typed) const {
    // The typed pages text goes to MakeWatchPair together with the preset page count read from
    // presets::kPages.
    return history::MakeWatchPair(typed.keyword, typed.shop, typed.pages,
                                  TextToCount(presets::kPages), typed.region, typed.shopId,
                                  typed.sku);
}

Status HistoryTabModel::Add(const std::string& keyword, const std::string& shop,
                            const std::string& pages) {
    // In this form, region, shop id and SKU stay empty.
    return Add(PairInput{.keyword = keyword, .shop = shop, .pages = pages});
}

Status HistoryTabModel::Edit(int row, const std::string& keyword, const std::string& shop,
                             const std::string& pages) {
    const auto* status = At(row);
    // Starts from the row's own pair so that region, shop id and SKU are kept. For a bad row, the
    // blank input goes on to Edit, which then fails for the missing row.
    PairInput typed = status ? InputOf(status->entry.pair) : PairInput{};
    typed.keyword = keyword;
    typed.shop = shop;
    typed.pages = pages;
    return Edit(row, typed);
}

Status HistoryTabModel::Add(const PairInput& typed) {
    if (!store_)
        return NoStore(problem_);
    const auto pair = Typed(typed);
    if (!pair)
        return Status::Fail(pair.error());
    // Re-reading first lets the duplicate check see pairs that another connection added since the
    // last refresh.
    if (const auto read = Refresh(); !read)
        return read;
    // Only a watched row counts as a duplicate; a searched-only row with the same pair is put on
    // the watch list.
    if (const int row = RowOf(*pair); row >= 0 && Watched(row))
        return Status::Fail(DuplicatePairText(*pair));
    if (const auto added = store_->Watch(*pair); !added)
        return Status::Fail(added.error());
    return Refresh();
}

Status HistoryTabModel::Edit(int row, const PairInput& typed) {
    const auto* status = At(row);
    if (!store_ || !status)
        return NoStore(store_ ? std::string(kNoPairSelected) : problem_);
    if (status->entry.id == 0)
        return Status::Fail(std::string(kNotWatched));
    const auto pair = Typed(typed);
    if (!pair)
        return Status::Fail(pair.error());
    // A match on the row being edited is allowed, so saving a pair unchanged succeeds.
    if (const int other = RowOf(*pair); other >= 0 && other != row && Watched(other))
        return Status::Fail(DuplicatePairText(*pair));
    if (const auto edited = store_->EditWatch(status->entry.id, *pair); !edited)
        return edited;
    return Refresh();
}

Status HistoryTabModel::Remove(int row) {
    const auto* status = At(row);
    if (!store_ || !status)
        return NoStore(store_ ? std::string(kNoPairSelected) : problem_);
    if (status->entry.id == 0)
        return Status::Fail(std::string(kNotWatched));
    if (const auto removed = store_->Unwatch(status->entry.id); !removed)
        return removed;
    return Refresh();
}

history::Result<std::vector<history::ChartPoint>> HistoryTabModel::Points(int row) {
    const auto pair = Pair(row);
    if (!store_ || !pair)
        return history::Result<std::vector<history::ChartPoint>>::Fail(
            store_ ? std::string(kNoPairSelected) : problem_);
    // Like Competitors and CompetitorLines, this reads the pair's runs from the store by
    // PairFilter rather than reusing the runs behind the row.
    const auto runs = store_->Runs(history::PairFilter(*pair));
    if (!runs)
        return history::Result<std::vector<history::ChartPoint>>::Fail(runs.error());
    return history::ChartPoints(*runs);
}

history::Result<history::CompetitorTable> HistoryTabModel::Competitors(int row) {
    const auto pair = Pair(row);
    if (!store_ || !pair)
        return history::Result<history::CompetitorTable>::Fail(store_ ? std::string(kNoPairSelected)
                                                                      : problem_);
    return history::LoadCompetitors(*store_, history::PairFilter(*pair));
}

history::Result<std::vector<history::ShopRankLine>> HistoryTabModel::CompetitorLines(int row) {
    const auto pair = Pair(row);
    if (!store_ || !pair)
        return history::Result<std::vector<history::ShopRankLine>>::Fail(
            store_ ? std::string(kNoPairSelected) : problem_);
    return history::LoadCompetitorLines(*store_, history::PairFilter(*pair));
}

Status HistoryTabModel::Export(std::optional<int> row, const std::filesystem::path& file,
                               const std::string& itemHost) {
    if (!store_)
        return NoStore(problem_);
    std::optional<history::WatchPair> pair;
    // With no row, every pair is exported; a given row that is out of range fails instead of
    // falling back to all pairs.
    if (row) {
        pair = Pair(*row);
        if (!pair)
            return Status::Fail(std::string(kNoPairSelected));
    }
    return WriteHistoryExport(*store_, pair, file, itemHost);
}

}  // namespace jdrank
