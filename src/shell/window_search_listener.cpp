#include "shell/window_search_listener.h"

#include "search/row_cells.h"

namespace jdrank {

namespace {

constexpr ui::Colour kHitText = 0x000000;  // black
constexpr ui::Colour kHitBack = 0x0000FF;  // red
// The item cells a hit highlights, in the order they are coloured.
constexpr int kHighlightedColumns[] = {item_column::kLink, item_column::kShop, item_column::kShopId,
                                       item_column::kPrice, item_column::kName};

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
    ui_.ItemList().AppendRow(row);
}

void WindowSearchListener::OnShopResolved(const ItemRow& row) {
    // The lookup may have read the shop id from the item page too.
    ui_.ItemList().UpdateRow(row.index - 1, [&row](ItemRow& listed) {
        listed.shopId = row.shopId;
        listed.shop = row.shop;
        listed.shopStatus = row.shopStatus;
        listed.shopReason = row.shopReason;
    });
}

void WindowSearchListener::OnHit(const HitRow& hit, const ItemRow& item) {
    // Hits are recorded one at a time under the list lock, so the count is this hit's place.
    HitRow shown = hit;
    shown.index = ui_.HitList().RowCount() + 1;  // the hit list keeps the hits of earlier searches
    ui_.HitList().AppendRow(std::move(shown));
    for (int column : kHighlightedColumns)
        colours_.SetCellColour(ui_.ItemList(), item.index - 1, column, kHitText, kHitBack);
}

void WindowSearchListener::OnLogLine(const std::string& line) {
    ui_.AppendEditText(ui::EditField::Log, line + "\r\n");
}

void WindowSearchListener::OnFinished(const SearchResult& /*result*/) {
    ui::HitListModel& hits = ui_.HitList();
    hits.SortRows(firstHitRow_, [](const HitRow& a, const HitRow& b) { return a.rank < b.rank; });
    for (int row = firstHitRow_; row < hits.RowCount(); ++row) {
        const auto hit = hits.RowAt(row);
        if (hit && hit->index != row + 1)
            hits.UpdateRow(row, [row](HitRow& listed) { listed.index = row + 1; });
    }
    if (!batchRunning_ || !batchRunning_())
        ui_.SetSearchEnabled(true);
}

}  // namespace jdrank
