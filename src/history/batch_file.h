#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"
#include "search/search_request.h"

namespace jdrank::history {

// A watch pair as typed (in a batch line or the window's pair dialog): keyword and shop without
// the blanks at their ends and not blank (TrimmedPairText, kBlankKeyword, kBlankShop), pages as
// ParseBatch takes them; region, shop id and SKU blank or as the search options take them
// (kBadRegion, kBadShopId, kBadSku), without the blanks at their ends. Errors say what is wrong.
Result<WatchPair> MakeWatchPair(std::string keyword, std::string shop, const std::string& pages,
                                int defaultPages, std::string_view region = {},
                                std::string_view shopId = {}, std::string_view sku = {});

// The search of a watched pair: `base` with the pair's keyword, shop, pages, shop id and SKU,
// and its region when it names one (else the region of `base`, the options' or settings').
SearchRequest PairRequest(SearchRequest base, const WatchPair& pair);

// The largest batch file read (a million pairs fit in far less).
inline constexpr std::uintmax_t kMaxBatchFileBytes = 16 * 1024 * 1024;

// A batch file's bytes as UTF-8 text: bytes that are valid UTF-8 as they are, bytes after a
// UTF-8 BOM with each invalid sequence as U+FFFD; any others are GB18030 (or GBK, its subset), what
// a spreadsheet program on a Chinese Windows system saves, and are decoded, an undecodable byte
// becoming U+FFFD.
std::string BatchFileText(std::string_view bytes);

// The pairs of a batch file, and its lines refused, each as "第 N 行: why".
struct BatchLines {
    std::vector<WatchPair> pairs{};
    std::vector<std::string> refused{};
};

// Reads a batch file: UTF-8 CSV (a BOM is allowed), one `keyword,shop[,pages[,region[,shopId[,
// sku]]]]` pair a line.
// Blank lines are skipped. The first line is a header, and skipped, when its first two fields
// are "keyword" and "shop" (any case) or "关键字" and "店铺". Pages is a whole number from
// kMinPages to kMaxPages (blanks around it allowed), `defaultPages` when missing or empty. Each
// line is a pair as MakeWatchPair makes it; a line that breaks a rule is refused by itself and
// the others stay. Only a file that is no CSV (a quote never closed) fails, naming the line.
Result<BatchLines> ParseBatch(std::string_view text, int defaultPages);

}  // namespace jdrank::history
