#include "tools/save_results.h"

#include <array>

#include "platform/charset/charset.h"
#include "platform/ini/replace_file.h"
#include "platform/text/utf8_path.h"

namespace jdrank {

namespace {
// Hit-list columns in the order of the saved fields.
constexpr std::array kSavedColumns = {1, 2, 5, 6, 3, 4, 7};
using platform::PathFromUtf8;
using platform::Utf8FromPath;
}  // namespace

std::string ResultsText(const ui::ListModel& hitList) {
    std::string text(kResultsHeader);
    for (const auto& row : hitList.Rows()) {
        text += "\r\n";
        for (std::size_t i = 0; i < kSavedColumns.size(); ++i) {
            if (i > 0)
                text += '|';
            const auto column = static_cast<std::size_t>(kSavedColumns[i]);
            if (column < row.size())
                text += row[column];
        }
    }
    return text;
}

bool WriteResultsFile(const std::filesystem::path& file, std::string_view text) {
    return platform::ReplaceFileContents(file, platform::Utf8ToGb18030(text));
}

SaveOutcome SaveResults(const ui::ListModel& hitList, std::recursive_mutex& listLock,
                        const std::filesystem::path& programFolder, const SaveDialog& dialog,
                        const SaveMessage& message) {
    const auto chosen = dialog(SaveDialogRequest{.initialFolder = Utf8FromPath(programFolder)});
    if (chosen.empty())
        return SaveOutcome::Cancelled;
    std::string text;
    {
        std::lock_guard lock(listLock);
        text = ResultsText(hitList);
    }
    const bool saved = WriteResultsFile(PathFromUtf8(chosen), text);
    message(saved ? kSaveSucceeded : kSaveFailed);
    return saved ? SaveOutcome::Saved : SaveOutcome::Failed;
}

}  // namespace jdrank
