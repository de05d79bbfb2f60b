/*
 * Reports spreadsheet output as unavailable, and every write returns false.
 */
#include "platform/xlsx/xlsx_workbook.h"

namespace jdrank::platform {

bool XlsxAvailable() {
    return false;
}

bool WriteXlsx(const std::filesystem::path&, const std::vector<XlsxSheet>&) {
    return false;
}

}  // namespace jdrank::platform
