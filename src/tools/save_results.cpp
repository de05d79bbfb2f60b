#include "tools/save_results.h"

#include "platform/charset/charset.h"
#include "platform/ini/replace_file.h"
#include "platform/text/utf8_path.h"
#include "platform/text/utf8_text.h"
#include "search/row_cells.h"

namespace jdrank {

namespace {

using platform::PathFromUtf8;
using platform::Utf8FromPath;

// The format has no escape: a "|" inside a cell would shift every later field of its line, and a
// line break would split the line. Other control characters are written as the command line
// prints them ("\xNN"), so that a page's escape sequences never reach a terminal showing the file.
constexpr std::string_view kBarInCell = "｜";  // U+FF5C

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
    return platform::EscapeControlCharacters(cell);
}

}  // namespace

std::string ResultsText(const std::vector<HitRow>& hits) {
    std::string text(kResultsHeader);
    for (const HitRow& hit : hits) {
        text += "\r\n";
        text += Cell(hit.name) + '|' + Cell(hit.price) + '|' + Cell(hit.link) + '|' +
                NumberCell(hit.rank) + '|' + Cell(hit.shopId) + '|' + Cell(hit.shop) + '|' +
                Cell(hit.note);
    }
    return text;
}

bool WriteResultsFile(const std::filesystem::path& file, std::string_view text) {
    return platform::ReplaceFileContents(file, platform::Utf8ToGb18030(text));
}

SaveOutcome SaveResults(const HitReader& readHits, const std::filesystem::path& programFolder,
                        const SaveDialog& dialog, const SaveMessage& message) {
    const auto chosen = dialog(SaveDialogRequest{.initialFolder = Utf8FromPath(programFolder)});
    if (chosen.empty())
        return SaveOutcome::Cancelled;
    const bool saved = WriteResultsFile(PathFromUtf8(chosen), ResultsText(readHits()));
    message(saved ? kSaveSucceeded : kSaveFailed);
    return saved ? SaveOutcome::Saved : SaveOutcome::Failed;
}

}  // namespace jdrank
