#include "shell/history_tab_model.h"

#include <algorithm>
#include <iterator>

#include "history/batch_file.h"
#include "history/change_text.h"
#include "history/store_factory.h"
#include "history/watch_rows.h"
#include "platform/text/utf8_path.h"
#include "search/text_number.h"
#include "shell/presets.h"

namespace jdrank {

namespace {

using history::Done;
using history::Status;

Status NoStore(const std::string& problem) {
    return Status::Fail(problem);
}

}  // namespace

std::string DuplicatePairText(const history::WatchPair& pair) {
    return "监控列表中已有这一对：" + pair.keyword + " / " + pair.shop;
}

std::string RemoveQuestion(const history::WatchPair& pair) {
    return "从监控列表删除 " + pair.keyword + " / " + pair.shop + "？（已记录的历史保留）";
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
    if (!file_) {
        problem_ = HistoryOffText(usualFile);
        return;
    }
    auto opened = history::OpenStore(platform::Utf8FromPath(*file_));
    if (opened)
        store_ = std::move(opened.value());
    else
        problem_ = opened.error();
}

namespace {

std::vector<history::WatchStatus> SearchedPairs(const std::vector<history::RunSummary>& runs,
                                                const std::vector<history::WatchStatus>& watched) {
    // Runs come oldest first: each pair's last run is its latest, the complete one before it
    // its previous complete run.
    std::vector<history::WatchStatus> pairs;
    const auto listed = [](auto& rows, const history::RunSummary& run) {
        return std::find_if(rows.begin(), rows.end(), [&run](const history::WatchStatus& row) {
            return row.entry.pair.keyword == run.keyword && row.entry.pair.shop == run.shop;
        });
    };
    for (const history::RunSummary& run : runs) {
        if (listed(watched, run) != watched.end())
            continue;
        auto row = listed(pairs, run);
        if (row == pairs.end()) {
            pairs.push_back({.entry = {.id = 0, .pair = {run.keyword, run.shop, run.pagesAsked}}});
            row = pairs.end() - 1;
        }
        if (row->latest && row->latest->complete)
            row->previousComplete = row->latest;
        row->latest = run;
        row->entry.pair.pages = run.pagesAsked;
    }
    for (history::WatchStatus& status : pairs) {
        const auto& before = status.previousComplete;
        const auto& run = *status.latest;
        status.change = history::ChangeText(before ? before->bestRank : std::nullopt, run.bestRank,
                                            run.complete, run.pagesAsked);
        status.organicChange =
            history::ChangeText(before ? before->bestOrganicRank : std::nullopt,
                                run.bestOrganicRank, run.complete, run.pagesAsked);
    }
    return pairs;
}

}  // namespace

Status HistoryTabModel::Refresh() {
    if (!store_)
        return NoStore(problem_);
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
    return status && status->entry.id != 0;
}

Status HistoryTabModel::WatchRow(int row) {
    const auto* status = At(row);
    if (!store_ || !status)
        return NoStore(store_ ? std::string(kNoPairSelected) : problem_);
    if (status->entry.id != 0)
        return Status::Fail(DuplicatePairText(status->entry.pair));
    if (const auto added = store_->Watch(status->entry.pair); !added)
        return Status::Fail(added.error());
    return Refresh();
}

const history::WatchStatus* HistoryTabModel::At(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

int HistoryTabModel::RowOf(const history::WatchPair& pair) const {
    for (std::size_t row = 0; row < rows_.size(); ++row) {
        const history::WatchPair& listed = rows_[row].entry.pair;
        if (listed.keyword == pair.keyword && listed.shop == pair.shop)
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

history::Result<history::WatchPair> HistoryTabModel::Typed(const std::string& keyword,
                                                           const std::string& shop,
                                                           const std::string& pages) const {
    return history::MakeWatchPair(keyword, shop, pages, TextToCount(presets::kPages));
}

Status HistoryTabModel::Add(const std::string& keyword, const std::string& shop,
                            const std::string& pages) {
    if (!store_)
        return NoStore(problem_);
    const auto pair = Typed(keyword, shop, pages);
    if (!pair)
        return Status::Fail(pair.error());
    if (const auto read = Refresh(); !read)
        return read;
    if (const int row = RowOf(*pair); row >= 0 && Watched(row))
        return Status::Fail(DuplicatePairText(*pair));
    if (const auto added = store_->Watch(*pair); !added)
        return Status::Fail(added.error());
    return Refresh();
}

Status HistoryTabModel::Edit(int row, const std::string& keyword, const std::string& shop,
                             const std::string& pages) {
    const auto* status = At(row);
    if (!store_ || !status)
        return NoStore(store_ ? std::string(kNoPairSelected) : problem_);
    if (status->entry.id == 0)
        return Status::Fail(std::string(kNotWatched));
    const auto pair = Typed(keyword, shop, pages);
    if (!pair)
        return Status::Fail(pair.error());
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
    const auto runs = store_->Runs({.keyword = pair->keyword, .shop = pair->shop});
    if (!runs)
        return history::Result<std::vector<history::ChartPoint>>::Fail(runs.error());
    return history::ChartPoints(*runs);
}

history::Result<history::CompetitorTable> HistoryTabModel::Competitors(int row) {
    const auto pair = Pair(row);
    if (!store_ || !pair)
        return history::Result<history::CompetitorTable>::Fail(store_ ? std::string(kNoPairSelected)
                                                                      : problem_);
    return history::LoadCompetitors(*store_, pair->keyword, pair->shop);
}

history::Result<std::vector<history::ShopRankLine>> HistoryTabModel::CompetitorLines(int row) {
    const auto pair = Pair(row);
    if (!store_ || !pair)
        return history::Result<std::vector<history::ShopRankLine>>::Fail(
            store_ ? std::string(kNoPairSelected) : problem_);
    return history::LoadCompetitorLines(*store_, pair->keyword, pair->shop);
}

Status HistoryTabModel::Export(std::optional<int> row, const std::filesystem::path& file,
                               const std::string& itemHost) {
    if (!store_)
        return NoStore(problem_);
    std::optional<history::WatchPair> pair;
    if (row) {
        pair = Pair(*row);
        if (!pair)
            return Status::Fail(std::string(kNoPairSelected));
    }
    return WriteHistoryExport(*store_, pair, file, itemHost);
}

}  // namespace jdrank
