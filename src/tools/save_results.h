#pragma once

#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/ui/ui_model.h"

namespace jdrank {

inline constexpr std::string_view kResultsHeader =
    "商品名称|商品价格|商品链接|商品排名|店铺ID|店铺名称|备注";
inline constexpr std::string_view kSaveSucceeded = "数据保存成功";
inline constexpr std::string_view kSaveFailed = "数据保存失败";

// What the save dialog is asked to show. The filter lists description|pattern pairs.
struct SaveDialogRequest {
    std::string initialFolder;
    std::string title = "保存文件";
    std::string filter = "TXT文档(*.txt)|*.txt|所有文件(*.*)|*.*";
    int filterIndex = 1;
};
// Shows the dialog; the chosen file's full path, or empty when the user cancelled.
using SaveDialog = std::function<std::string(const SaveDialogRequest&)>;
// Tells the user how the save went (a box with the OK button and no icon).
using SaveMessage = std::function<void(std::string_view text)>;

// The hit list as the saved text: the header, then one line per row with the cells of columns
// 1, 2, 5, 6, 3, 4 and 7 joined by "|", lines separated by CR LF with none after the last.
std::string ResultsText(const ui::ListModel& hitList);

// Writes `text` as GB18030 to `file` through a temporary file; false when it failed.
bool WriteResultsFile(const std::filesystem::path& file, std::string_view text);

enum class SaveOutcome { Cancelled, Saved, Failed };

// 按钮3: asks for a file (starting in the program's folder), writes the hit list into it, read
// under the list lock so that no half-filled hit row is written, and reports the outcome.
// A cancelled dialog writes and shows nothing.
SaveOutcome SaveResults(const ui::ListModel& hitList, std::recursive_mutex& listLock,
                        const std::filesystem::path& programFolder, const SaveDialog& dialog,
                        const SaveMessage& message);

}  // namespace jdrank
