/*
 * Turns a batch file's bytes into watch pairs. BatchFileText picks a decoding, and ParseBatch
 * splits the CSV text into records and skips blank lines and a header. It sends each record
 * through Pair to MakeWatchPair, which trims and checks every field. Lines that fail are collected
 * with their line numbers rather than ending the read, and PairRequest later copies a pair into a
 * search request.
 */
#include "history/batch_file.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "history/csv.h"
#include "platform/charset/charset.h"
#include "search/pair_text.h"
#include "search/text_number.h"
#include "site/region.h"

namespace jdrank::history {

namespace {

bool SameAscii(std::string_view a, std::string_view b) {
    // The four-iterator std::equal returns false on different lengths, so "key" does not match
    // "keyword".
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

bool IsHeader(const CsvRecord& record) {
    const auto& f = record.fields;
    return f.size() >= 2 && ((SameAscii(f[0], "keyword") && SameAscii(f[1], "shop")) ||
                             (f[0] == "关键字" && f[1] == "店铺"));
}

bool IsBlank(const CsvRecord& record) {
    // An empty line parses as one empty field; a line such as "," has two and is not blank.
    return record.fields.size() == 1 && record.fields[0].empty();
}

Result<int> Pages(const std::string& text, int defaultPages) {
    if (text.empty())
        return defaultPages;
    if (const auto pages = PageCount(text))
        return *pages;
    return Result<int>::Fail("页数必须是 " + std::to_string(kMinPages) + " 到 " +
                             std::to_string(kMaxPages) + " 之间的整数，而不是 \"" + text + "\"");
}

Result<WatchPair> Pair(const CsvRecord& record, int defaultPages) {
    const auto& f = record.fields;
    if (f.size() < 2 || f.size() > 6)
        return Result<WatchPair>::Fail("应为 关键词,店铺[,页数[,配送地区[,店铺ID[,SKU]]]]，但有 " +
                                       std::to_string(f.size()) + " 个字段");
    // Missing trailing fields read as empty, which MakeWatchPair treats as not given.
    const auto field = [&f](std::size_t i) { return i < f.size() ? f[i] : std::string(); };
    return MakeWatchPair(f[0], f[1], field(2), defaultPages, field(3), field(4), field(5));
}

// Blank, or digits only: a shop id or a product number.
bool IsDigits(std::string_view text) {
    // An empty text has no non-digit, so a blank shop id or SKU passes.
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

std::string BatchFileText(std::string_view bytes) {
    // Valid UTF-8 is kept byte for byte, BOM included.
    if (platform::IsValidUtf8(bytes))
        return std::string(bytes);
    // A BOM says UTF-8 even when a few bytes are broken.
    if (bytes.starts_with(kUtf8Bom))
        return platform::RepairUtf8(bytes);
    return platform::Gb18030ToUtf8(bytes);
}

Result<WatchPair> MakeWatchPair(std::string keyword, std::string shop, const std::string& pages,
                                int defaultPages, std::string_view region, std::string_view shopId,
                                std::string_view sku) {
    using R = Result<WatchPair>;
    keyword = TrimmedPairText(keyword);
    shop = TrimmedPairText(shop);
    if (keyword.empty())
        return R::Fail(std::string(kBlankKeyword));
    if (shop.empty())
        return R::Fail(std::string(kBlankShop));
    auto count = Pages(pages, defaultPages);
    if (!count)
        return R::Fail(count.error());
    // Region, shop id and SKU are trimmed before they are checked.
    WatchPair pair{std::move(keyword),      std::move(shop),         count.value(),
                   TrimmedPairText(region), TrimmedPairText(shopId), TrimmedPairText(sku)};
    if (!pair.region.empty() && !site::IsRegion(pair.region))
        return R::Fail(std::string(kBadRegion) + "，而不是 \"" + pair.region + "\"");
    if (!IsDigits(pair.shopId))
        return R::Fail(std::string(kBadShopId) + "，而不是 \"" + pair.shopId + "\"");
    if (!IsDigits(pair.sku))
        return R::Fail(std::string(kBadSku) + "，而不是 \"" + pair.sku + "\"");
    return pair;
}

SearchRequest PairRequest(SearchRequest base, const WatchPair& pair) {
    base.keyword = pair.keyword;
    base.wantedShop = pair.shop;
    base.pages = pair.pages;
    // Shop id and SKU are always overwritten, blank ones clearing whatever `base` held; only the
    // region falls back to `base`.
    base.wantedShopId = pair.shopId;
    base.wantedSku = pair.sku;
    if (!pair.region.empty())
        base.region = pair.region;
    return base;
}

Result<BatchLines> ParseBatch(std::string_view text, int defaultPages) {
    using R = Result<BatchLines>;
    auto records = ParseCsv(text);
    if (!records)
        return R::Fail(records.error());
    BatchLines lines;
    bool first = true;
    for (const CsvRecord& record : records.value()) {
        if (IsBlank(record))
            continue;
        // std::exchange makes only the first non-blank record a header candidate, even after
        // leading blank lines; a header-like line later on is read as a pair.
        if (std::exchange(first, false) && IsHeader(record))
            continue;
        auto pair = Pair(record, defaultPages);
        if (pair)
            lines.pairs.push_back(std::move(pair.value()));
        else
            lines.refused.push_back("第 " + std::to_string(record.line) + " 行: " + pair.error());
    }
    return lines;
}

}  // namespace jdrank::history
