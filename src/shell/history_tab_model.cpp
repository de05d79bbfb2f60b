#include "shell/history_tab_model.h"

#include "history/batch_file.h"
#include "history/history_export.h"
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

HistoryTabModel::HistoryTabModel(std::optional<std::filesystem::path> file) {
    if (!file) {
        problem_ = kHistoryOff;
        return;
    }
    auto opened = history::HistoryStore::Open(platform::Utf8FromPath(*file));
    if (opened)
        store_.emplace(std::move(opened.value()));
    else
        problem_ = opened.error();
}

Status HistoryTabModel::Refresh() {
    if (!store_)
        return NoStore(problem_);
    auto overview = store_->WatchOverview();
    if (!overview)
        return Status::Fail(overview.error());
    rows_ = std::move(overview.value());
    return Done{};
}

const history::WatchStatus* HistoryTabModel::At(int row) const {
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

std::vector<std::string> HistoryTabModel::Cells(int row) const {
    const auto* status = At(row);
    return status ? history::WatchCells(*status) : std::vector<std::string>{};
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
    if (const auto added = store_->Watch(*pair); !added)
        return Status::Fail(added.error());
    return Refresh();
}

Status HistoryTabModel::Edit(int row, const std::string& keyword, const std::string& shop,
                             const std::string& pages) {
    const auto* status = At(row);
    if (!store_ || !status)
        return NoStore(store_ ? std::string(kNoPairSelected) : problem_);
    const auto pair = Typed(keyword, shop, pages);
    if (!pair)
        return Status::Fail(pair.error());
    if (const auto edited = store_->EditWatch(status->entry.id, *pair); !edited)
        return edited;
    return Refresh();
}

Status HistoryTabModel::Remove(int row) {
    const auto* status = At(row);
    if (!store_ || !status)
        return NoStore(store_ ? std::string(kNoPairSelected) : problem_);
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

Status HistoryTabModel::Export(std::optional<int> row, const std::filesystem::path& file) {
    if (!store_)
        return NoStore(problem_);
    std::optional<history::WatchPair> pair;
    if (row) {
        pair = Pair(*row);
        if (!pair)
            return Status::Fail(std::string(kNoPairSelected));
    }
    return history::ExportHistory(*store_, pair, file);
}

}  // namespace jdrank
