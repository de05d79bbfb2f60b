#include "search/row_cells.h"

#include "search/text_number.h"

namespace jdrank {

namespace {

std::string CellAt(const Cells& cells, int column) {
    return column < static_cast<int>(cells.size()) ? cells[column] : std::string();
}

int NumberAt(const Cells& cells, int column) {
    return TextToCount(CellAt(cells, column));
}

}  // namespace

std::string NumberCell(int number) {
    return number > 0 ? std::to_string(number) : std::string();
}

Cells ItemCells(const ItemRow& row) {
    return {NumberCell(row.index),   row.name, row.price, row.shopId, row.shop, row.link,
            NumberCell(row.position)};
}

ItemRow ItemRowFromCells(const Cells& cells) {
    using namespace item_column;
    return {.index = NumberAt(cells, kIndex),
            .name = CellAt(cells, kName),
            .price = CellAt(cells, kPrice),
            .shopId = CellAt(cells, kShopId),
            .shop = CellAt(cells, kShop),
            .link = CellAt(cells, kLink),
            .position = NumberAt(cells, kPosition)};
}

Cells HitCells(const HitRow& row) {
    return {NumberCell(row.index), row.name, row.price, row.shopId, row.shop, row.link,
            NumberCell(row.rank),  row.note};
}

HitRow HitRowFromCells(const Cells& cells) {
    using namespace hit_column;
    return {.index = NumberAt(cells, kIndex),
            .name = CellAt(cells, kName),
            .price = CellAt(cells, kPrice),
            .shopId = CellAt(cells, kShopId),
            .shop = CellAt(cells, kShop),
            .link = CellAt(cells, kLink),
            .rank = NumberAt(cells, kRank),
            .note = CellAt(cells, kNote)};
}

std::string HitNote(int page, int position) {
    return std::to_string(page) + "页,位置:" + std::to_string(position);
}

std::string HitReportLine(const ItemRow& item, const std::string& wantedShop) {
    return "在第 " + std::to_string(item.page) + " 页，位置：" + std::to_string(item.position) +
           " 找到:" + item.shop + "(" + wantedShop + ") 排名:" + std::to_string(item.index);
}

}  // namespace jdrank
