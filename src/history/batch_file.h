#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"
#include "search/search_request.h"

namespace jdrank::history {

// A watch pair as typed (in a batch line or the window's pair dialog): keyword and shop not
// empty, pages as ParseBatch takes them. Errors say what is wrong.
Result<WatchPair> MakeWatchPair(std::string keyword, std::string shop, const std::string& pages,
                                int defaultPages);

// Reads a batch file: UTF-8 CSV (a BOM is allowed), one `keyword,shop[,pages]` pair a line.
// Blank lines are skipped. The first line is a header, and skipped, when its first two fields
// are "keyword" and "shop" (any case) or "关键字" and "店铺". Pages is a whole number from
// kMinPages to kMaxPages (blanks around it allowed), `defaultPages` when missing or empty. Keyword
// and shop must not be empty; blanks around fields are kept as typed. Errors name the line.
Result<std::vector<WatchPair>> ParseBatch(std::string_view text, int defaultPages);

}  // namespace jdrank::history
