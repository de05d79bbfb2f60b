#include "history/batch_file.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "history/csv.h"
#include "platform/charset/charset.h"
#include "search/pair_text.h"
#include "search/text_number.h"

namespace jdrank::history {

namespace {

bool SameAscii(std::string_view a, std::string_view b) {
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
    if (f.size() < 2 || f.size() > 3)
        return Result<WatchPair>::Fail("应为 关键词,店铺[,页数]，但有 " + std::to_string(f.size()) +
                                       " 个字段");
    return MakeWatchPair(f[0], f[1], f.size() == 3 ? f[2] : std::string(), defaultPages);
}

}  // namespace

std::string BatchFileText(std::string_view bytes) {
    if (platform::IsValidUtf8(bytes))
        return std::string(bytes);
    // A BOM says UTF-8 even when a few bytes are broken.
    if (bytes.starts_with(kUtf8Bom))
        return platform::RepairUtf8(bytes);
    return platform::Gb18030ToUtf8(bytes);
}

Result<WatchPair> MakeWatchPair(std::string keyword, std::string shop, const std::string& pages,
                                int defaultPages) {
    keyword = TrimmedPairText(keyword);
    shop = TrimmedPairText(shop);
    if (keyword.empty())
        return Result<WatchPair>::Fail(std::string(kBlankKeyword));
    if (shop.empty())
        return Result<WatchPair>::Fail(std::string(kBlankShop));
    auto count = Pages(pages, defaultPages);
    if (!count)
        return Result<WatchPair>::Fail(count.error());
    return WatchPair{std::move(keyword), std::move(shop), count.value()};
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
