#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/result.h"

namespace jdrank::history {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

// A field as RFC 4180 writes it: quoted, with its quotes doubled, when it holds a comma, a
// quote, CR or LF; as it is otherwise. A field starting with "=", "+", "-" or "@" gets a "'" in
// front, so that a spreadsheet program shows it as text instead of running it as a formula.
std::string CsvField(std::string_view text);
// Fields joined by commas.
std::string CsvJoin(const std::vector<std::string>& fields);
// Fields joined by commas, ending in CR LF.
std::string CsvLine(const std::vector<std::string>& fields);

// One record of a CSV text and the line it starts on (1-based).
struct CsvRecord {
    int line = 0;
    std::vector<std::string> fields{};
};

// Reads RFC 4180 CSV (as written; a "'" that CsvField put in front stays): records end in CR LF, LF
// or CR; quoted fields may hold commas, doubled quotes and line breaks. A leading UTF-8 BOM is
// skipped. Errors name the line.
Result<std::vector<CsvRecord>> ParseCsv(std::string_view text);

}  // namespace jdrank::history
