#include "tools/price_filter.h"

#include "search/text_number.h"

namespace jdrank {

bool PriceInRange(double price, double low, double high) {
    return !(price - high > kPriceTolerance) && !(price - low < -kPriceTolerance);
}

int FilterByPrice(ui::ListModel& hitList, std::string_view lowText, std::string_view highText,
                  std::recursive_mutex& listLock) {
    const double low = TextToNumber(lowText);
    const double high = TextToNumber(highText);
    std::lock_guard lock(listLock);
    int deleted = 0;
    for (int row = 0; row < hitList.RowCount();) {
        if (PriceInRange(TextToNumber(hitList.Cell(row, kPriceColumn)), low, high)) {
            ++row;
        } else {
            hitList.DeleteRow(row);
            ++deleted;
        }
    }
    return deleted;
}

}  // namespace jdrank
