/*
 * Builds a spreadsheet of stored search runs and writes it as an xlsx file. HistorySheet asks the
 * store for the run summaries that match the filter and loads each run in full. It emits one row
 * per hit item, or a single placeholder row when a run has no hit, and any store error ends the
 * build with that error. WriteHistoryXlsx puts the sheet in a one-sheet workbook and turns a
 * failed write into a message that names the file. The helpers below make the shared cells, so
 * both kinds of row keep the same twelve-column layout.
 */
#include "workflow/history_workbook.h"

#include "history/iso_time.h"
#include "platform/text/utf8_path.h"
#include "search/text_number.h"
#include "tools/item_page.h"

namespace jdrank::workflow {

namespace {

using platform::XlsxCell;

// A missing organic rank becomes an empty cell rather than zero, so "no organic rank" stays
// distinct from any real rank.
XlsxCell Number(const std::optional<int>& value) {
    return value ? XlsxCell(static_cast<double>(*value)) : XlsxCell();
}

// A price that PriceBound can parse goes in as a number, so the sheet can sort and sum it; text it
// cannot parse is kept as written.
XlsxCell Price(const std::string& text) {
    if (const auto value = PriceBound(text))
        return *value;
    return text;
}

// The first three columns, shared by hit rows and no-hit rows.
std::vector<XlsxCell> RunCells(const history::RunRecord& run) {
    return {history::IsoTime(run.startedAt), run.keyword, run.shop};
}

// The last three columns; any source other than "browser" or "http" leaves the 来源 cell empty.
void AddTail(std::vector<XlsxCell>& row, const history::RunRecord& run) {
    row.emplace_back(static_cast<double>(run.pagesAsked));
    row.emplace_back(std::string(run.complete ? "是" : "否"));
    row.emplace_back(std::string(run.source == "browser" ? "浏览器"
                                 : run.source == "http"  ? "HTTP"
                                                         : ""));
}

}  // namespace

history::Result<platform::XlsxSheet> HistorySheet(history::Store& store,
                                                  const history::RunFilter& filter,
                                                  const std::string& itemHost) {
    using R = history::Result<platform::XlsxSheet>;
    const auto runs = store.Runs(filter);
    if (!runs)
        return R::Fail(runs.error());
    platform::XlsxSheet sheet{.name = "历史",
                              .header = {"时间", "关键词", "店铺", "排名", "自然排名", "广告",
                                         "价格", "商品名称", "商品地址", "页数", "完整", "来源"}};
    for (const history::RunSummary& summary : *runs) {
        // The summaries carry no items, so each run is loaded again by its id; one failed load
        // fails the whole sheet rather than giving a partial one.
        const auto run = store.Run(summary.id);
        if (!run)
            return R::Fail(run.error());
        bool anyHit = false;
        for (const history::ItemRecord& item : run->items) {
            if (!item.hit)
                continue;
            anyHit = true;
            std::vector<XlsxCell> row = RunCells(*run);
            row.emplace_back(static_cast<double>(item.rank));
            row.push_back(Number(item.organicRank));
            row.emplace_back(std::string(item.ad ? "是" : "否"));
            row.push_back(Price(item.price));
            row.emplace_back(item.name);
            row.emplace_back(ItemPageAddress(itemHost, item.link));
            AddTail(row, *run);
            sheet.rows.push_back(std::move(row));
        }
        if (!anyHit) {
            // No rank, organic rank, ad or price; the name column says why.
            std::vector<XlsxCell> row = RunCells(*run);
            // Three run cells plus four empty ones put the reason at index 7, under 商品名称; the
            // empty cell after it fills 商品地址, and AddTail brings the row to twelve.
            row.resize(row.size() + 4);
            // A complete run without a hit was simply not listed; an incomplete one may have
            // missed the shop on pages it never read.
            row.emplace_back(std::string(run->complete ? "未上榜" : "结果不完整"));
            row.emplace_back();
            AddTail(row, *run);
            sheet.rows.push_back(std::move(row));
        }
    }
    return sheet;
}

history::Status WriteHistoryXlsx(history::Store& store, const history::RunFilter& filter,
                                 const std::string& itemHost, const std::filesystem::path& file) {
    auto sheet = HistorySheet(store, filter, itemHost);
    if (!sheet)
        return history::Status::Fail(sheet.error());
    if (!platform::WriteXlsx(file, {*sheet}))
        return history::Status::Fail("无法写入 " + platform::Utf8FromPath(file));
    return history::Done{};
}

}  // namespace jdrank::workflow
