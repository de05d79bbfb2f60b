/*
 * Turns the found hits into a saved file: a "|"-separated text encoded as GB18030, or a one-sheet
 * Excel workbook. SaveResults drives the flow. It asks the injected dialog for a path, adds ".txt"
 * when the name has no extension, and picks the workbook writer only for an ".xlsx" extension. It
 * reads the hits through HitReader only after a file was chosen, then reports the outcome through
 * the injected message callback. The caller's `folder` is the only state kept between saves, and
 * it changes only after a successful write.
 */
#include "tools/save_results.h"

#include "platform/charset/charset.h"
#include "platform/ini/replace_file.h"
#include "platform/text/ascii_text.h"
#include "platform/text/utf8_path.h"
#include "platform/text/utf8_text.h"
#include "platform/xlsx/xlsx_workbook.h"
#include "search/row_cells.h"
#include "search/text_number.h"
#include "tools/item_page.h"

namespace jdrank {

namespace {

using platform::PathFromUtf8;
using platform::Utf8FromPath;

// The format has no escape: a "|" inside a cell would shift every later field of its line, and a
// line break would split the line. Other control characters are written as the command line
// prints them ("\xNN"), so that a page's escape sequences never reach a terminal showing the file.
constexpr std::string_view kBarInCell = "｜";  // U+FF5C

// Makes one text field fit on one line of the format. For example, "a|b\nc" becomes "a｜b c" before
// any escaping.
std::string Cell(std::string_view text) {
    std::string cell;
    cell.reserve(text.size());
    for (const char c : text) {
        if (c == '|')
            cell += kBarInCell;
        else if (c == '\r' || c == '\n')
            cell += ' ';
        else
            cell += c;
    }
    // Escaping runs after the CR and LF replacement, so a line break ends up as a blank and not as
    // an escape sequence. Every other control byte left in the cell is escaped here.
    return platform::EscapeControlCharacters(cell);
}

}  // namespace

std::string ResultsText(const std::vector<HitRow>& hits) {
    std::string text(kResultsHeader);
    for (const HitRow& hit : hits) {
        // The separator is written before each row rather than after it. An empty list therefore
        // yields the header alone, and the text never ends with CR LF.
        text += "\r\n";
        text += Cell(hit.name) + '|' + Cell(hit.price) + '|' + Cell(hit.link) + '|' +
                NumberCell(hit.rank) + '|' + Cell(hit.shopId) + '|' + Cell(hit.shop) + '|' +
                Cell(hit.note);
    }
    return text;
}

bool WriteResultsFile(const std::filesystem::path& file, std::string_view text) {
    // The text is built as UTF-8 and only converted to GB18030 here, at the point of writing.
    return platform::ReplaceFileContents(file, platform::Utf8ToGb18030(text));
}

std::string ResultsFilter() {
    return "TXT文档(*.txt)|*.txt|Excel 工作簿(*.xlsx)|*.xlsx|所有文件(*.*)|*.*";
}

bool WriteResultsWorkbook(const std::filesystem::path& file, const std::vector<HitRow>& hits,
                          std::string_view itemHost) {
    using platform::XlsxCell;
    platform::XlsxSheet sheet{.name = "找到的商品",
                              .header = {"商品名称", "价格", "排名", "自然排名", "广告", "店铺ID",
                                         "店铺名称", "备注", "关键词", "时间", "商品地址"}};
    for (const HitRow& hit : hits) {
        const auto price = PriceBound(hit.price);
        // A price that PriceBound can read becomes a numeric cell; anything else stays as its
        // original text. An ad row leaves the organic-rank cell empty, and the link is widened to
        // a full item page address on `itemHost`.
        sheet.rows.push_back({hit.name, price ? XlsxCell(*price) : XlsxCell(hit.price),
                              static_cast<double>(hit.rank),
                              hit.ad ? XlsxCell() : XlsxCell(static_cast<double>(hit.organicRank)),
                              std::string(hit.ad ? "是" : "否"), hit.shopId, hit.shop, hit.note,
                              hit.keyword, hit.time, ItemPageAddress(itemHost, hit.link)});
    }
    return platform::WriteXlsx(file, {sheet});
}

std::filesystem::path WithExtension(std::filesystem::path file) {
    if (!file.has_extension())
        file += ".txt";
    return file;
}

SaveOutcome SaveResults(const HitReader& readHits, std::filesystem::path& folder,
                        const SaveDialog& dialog, const SaveMessage& message,
                        std::string_view itemHost) {
    const auto chosen =
        dialog(SaveDialogRequest{.initialFolder = Utf8FromPath(folder), .filter = ResultsFilter()});
    if (chosen.empty())
        return SaveOutcome::Cancelled;
    const std::filesystem::path file = WithExtension(PathFromUtf8(chosen));
    // The extension test ignores letter case, so "List.XLSX" writes a workbook. "list" becomes
    // "list.txt" above and is written as text.
    const bool workbook = platform::ascii::EqualsNoCase(file.extension().string(), ".xlsx");
    const bool saved = workbook ? WriteResultsWorkbook(file, readHits(), itemHost)
                                : WriteResultsFile(file, ResultsText(readHits()));
    // A failed write or a bare file name leaves `folder` unchanged, so the next dialog opens where
    // this one did.
    if (saved && file.has_parent_path())
        folder = file.parent_path();
    message(std::string(saved ? kSaveSucceeded : kSaveFailed) + "：" + Utf8FromPath(file));
    return saved ? SaveOutcome::Saved : SaveOutcome::Failed;
}

}  // namespace jdrank
