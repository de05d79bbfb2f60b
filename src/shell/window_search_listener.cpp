#include "shell/window_search_listener.h"

#include "search/row_cells.h"
#include "search/text_number.h"

namespace jdrank {

namespace {

constexpr ui::Colour kHitText = 0x000000;  // black
constexpr ui::Colour kHitBack = 0x0000FF;  // red
// The item cells a hit highlights, in the order they are coloured.
constexpr int kHighlightedColumns[] = {item_column::kLink, item_column::kShop, item_column::kShopId,
                                       item_column::kPrice, item_column::kName};

void SetCells(ui::ListModel& list, int row, const Cells& cells, int first, int last) {
    for (int column = first; column <= last; ++column)
        list.SetCell(row, column, cells[column]);
}

}  // namespace

void WindowSearchListener::OnStarted(const SearchRequest&) {
    ui_.ItemList().Clear();
    colours_.ForgetCells(ui_.ItemList());
    ui_.HitList().SetRowFilter({});
    firstHitRow_ = ui_.HitList().RowCount();
}

void WindowSearchListener::OnStatus(const std::string& text) {
    ui_.SetStatusText(1, text);
}

void WindowSearchListener::OnItemAppended(const ItemRow& row) {
    ui::ListModel& items = ui_.ItemList();
    const int index = items.AppendRow();
    SetCells(items, index, ItemCells(row), 0, item_column::kCount - 1);
}

void WindowSearchListener::OnShopResolved(const ItemRow& row) {
    // The lookup may have read the shop id from the item page too.
    ui_.ItemList().SetCell(row.index - 1, item_column::kShopId, row.shopId);
    ui_.ItemList().SetCell(row.index - 1, item_column::kShop, row.shop);
}

void WindowSearchListener::OnHit(const HitRow& hit, const ItemRow& item) {
    using namespace hit_column;
    ui::ListModel& hits = ui_.HitList();
    const int row = hits.AppendRow();
    HitRow shown = hit;
    shown.index = row + 1;  // the hit list keeps the hits of earlier searches
    const Cells cells = HitCells(shown);
    SetCells(hits, row, cells, kIndex, kRank);
    for (int column : kHighlightedColumns)
        colours_.SetCellColour(ui_.ItemList(), item.index - 1, column, kHitText, kHitBack);
    SetCells(hits, row, cells, kNote, kCount - 1);
}

void WindowSearchListener::OnLogLine(const std::string& line) {
    ui_.AppendEditText("编辑框4", line + "\r\n");
}

void WindowSearchListener::OnFinished(const SearchResult& /*result*/) {
    using namespace hit_column;
    ui::ListModel& hits = ui_.HitList();
    hits.SortRows(firstHitRow_, [](const Cells& a, const Cells& b) {
        return TextToNumber(a[kRank]) < TextToNumber(b[kRank]);
    });
    for (int row = firstHitRow_; row < hits.RowCount(); ++row) {
        if (const std::string index = NumberCell(row + 1); hits.Cell(row, kIndex) != index)
            hits.SetCell(row, kIndex, index);
    }
    if (!batchRunning_ || !batchRunning_())
        ui_.SetSearchEnabled(true);
}

}  // namespace jdrank
