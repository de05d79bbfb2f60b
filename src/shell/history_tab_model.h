#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/chart_points.h"
#include "history/competitor_lines.h"
#include "history/competitors.h"
#include "history/store.h"
#include "shell/history_export_file.h"

namespace jdrank {

// Why the history tab has nothing to show when searches are not recorded (a demo), with the
// file a usual start records into and how to record a demo too.
std::string HistoryOffText(const std::filesystem::path& usualFile);
// Where the window records, as the history tab says while no pair is selected.
std::string HistoryLocationText(const std::filesystem::path& file);
inline constexpr std::string_view kNoPairSelected = "请先选择一行";
inline constexpr std::string_view kNotWatchedMark = "未监控";
inline constexpr std::string_view kAddWatchText = "加入监控";
inline constexpr std::string_view kNotWatched = "这一对不在监控列表中，请先加入监控";
// Why a pair is refused that the watch list already holds (same keyword, shop, region, shop id
// and SKU).
std::string DuplicatePairText(const history::WatchPair& pair);

// The history tab's words, the same in either window.
inline constexpr std::string_view kAddPairTitle = "添加监控";
inline constexpr std::string_view kEditPairTitle = "修改监控";
inline constexpr std::string_view kEmptyWatchList = "监控列表是空的";
inline constexpr std::string_view kWatchListBusy = "搜索正在进行，请稍后再试";
inline constexpr std::string_view kCompetitorChartTitle = "前五名店铺与本店的最佳排名";
// The question before a pair leaves the watch list.
std::string RemoveQuestion(const history::WatchPair& pair);

// A watch pair as typed in its dialog, in either window.
struct PairInput {
    std::string keyword{};
    std::string shop{};
    std::string pages{};
    std::string region{};  // blank: the region of the settings
    std::string shopId{};
    std::string sku{};
};

// The pair dialog's boxes in their order, the same in either window: the label and the name of
// the box, and the text it edits.
struct PairField {
    std::string_view label;
    std::string_view name;
    std::string PairInput::*text;
};
inline constexpr PairField kPairFields[] = {
    {"关键字：", "关键字", &PairInput::keyword}, {"店铺名：", "店铺名", &PairInput::shop},
    {"页数：", "页数", &PairInput::pages},       {"配送地区：", "配送地区", &PairInput::region},
    {"店铺ID：", "店铺ID", &PairInput::shopId},  {"SKU：", "SKU", &PairInput::sku},
};

// A listed pair as its dialog shows it for an edit.
PairInput InputOf(const history::WatchPair& pair);

// What the history tab shows and does, without the toolkit: the watch list rows with their
// cells, adding, editing and removing pairs, a pair's chart points and the CSV export. Reads
// through a connection of its own, so it sees every run the searches have committed. Use it
// from the user-interface thread.
class HistoryTabModel {
  public:
    // `file` none: searches are not recorded and the tab stays empty, saying that a usual start
    // records into `usualFile`.
    explicit HistoryTabModel(std::optional<std::filesystem::path> file,
                             const std::filesystem::path& usualFile = {});

    // Empty when the store is open; else why not (HistoryOffText, or the store's message).
    const std::string& Problem() const { return problem_; }
    const std::optional<std::filesystem::path>& File() const { return file_; }

    // Opens the store `file` names (a path or a postgresql:// address) in place of the current
    // one. Fails, keeping the current store, when it cannot be opened.
    history::Status Reopen(const std::filesystem::path& file);

    // Re-reads the watch list with each pair's latest run, then the pairs searched but not
    // watched (searches from the window, the command line), each with its latest run.
    history::Status Refresh();
    // Whether a row's pair is on the watch list (an id of the store) or only searched.
    bool Watched(int row) const;
    // 加入监控: puts a searched row's pair on the watch list.
    history::Status WatchRow(int row);
    const std::vector<history::WatchStatus>& Rows() const { return rows_; }
    std::vector<std::string> Cells(int row) const;  // empty when out of range
    std::optional<history::WatchPair> Pair(int row) const;
    std::vector<history::WatchPair> Pairs() const;
    // The row of the pair with this keyword, shop, region, shop id and SKU; -1 when none.
    int RowOf(const history::WatchPair& pair) const;

    // Pages as typed; the watch list is re-read after a change. A pair the list already holds
    // (in another row) is refused. Edit and Remove work on watched rows only.
    history::Status Add(const PairInput& typed);
    history::Status Edit(int row, const PairInput& typed);
    // The same without a region, shop id or SKU (an edit keeps the row's).
    history::Status Add(const std::string& keyword, const std::string& shop,
                        const std::string& pages);
    history::Status Edit(int row, const std::string& keyword, const std::string& shop,
                         const std::string& pages);
    history::Status Remove(int row);

    // The chart points of a row's pair, its runs oldest first.
    history::Result<std::vector<history::ChartPoint>> Points(int row);
    // The competitor table of a row's pair: its keyword's shops in the pair's latest complete run.
    history::Result<history::CompetitorTable> Competitors(int row);
    // The 竞品 chart of a row's pair: the best rank over its recent runs of the top five shops of
    // its latest complete run, and of its own shop.
    history::Result<std::vector<history::ShopRankLine>> CompetitorLines(int row);
    // Writes the runs of a row's pair (of every pair when `row` is none) to `file`, as CSV or,
    // for a name ending in ".xlsx", as a workbook with item addresses on `itemHost`.
    history::Status Export(std::optional<int> row, const std::filesystem::path& file,
                           const std::string& itemHost = "item.jd.com");

  private:
    const history::WatchStatus* At(int row) const;
    history::Result<history::WatchPair> Typed(const PairInput& typed) const;

    std::optional<std::filesystem::path> file_;
    std::unique_ptr<history::Store> store_;
    std::string problem_;
    std::vector<history::WatchStatus> rows_;
};

}  // namespace jdrank
