#pragma once

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace jdrank::platform {

// One cell: empty, a number, or a text (UTF-8).
using XlsxCell = std::variant<std::monostate, double, std::string>;

// One sheet: its name, a bold header row, then the rows.
struct XlsxSheet {
    std::string name{};
    std::vector<std::string> header{};
    std::vector<std::vector<XlsxCell>> rows{};
};

// Writes the sheets as an Excel workbook (.xlsx) to a temporary file beside `file` and renames it
// over `file`, so that a failed write leaves an existing file as it was. Columns are as wide as
// their texts (within bounds). False when any step fails.
bool WriteXlsx(const std::filesystem::path& file, const std::vector<XlsxSheet>& sheets);

}  // namespace jdrank::platform
