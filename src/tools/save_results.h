#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_rows.h"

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

// The save button's filter: the text file, and an Excel workbook where this build writes them.
std::string ResultsFilter();

// The hits as one Excel sheet "找到的商品" with Chinese headers (商品名称, 价格, 排名, 自然排名,
// 广告, 店铺ID, 店铺名称, 备注, 关键词, 时间, 商品地址); ranks and prices are numbers, the
// address is the full item page address on `itemHost`.
bool WriteResultsWorkbook(const std::filesystem::path& file, const std::vector<HitRow>& hits,
                          std::string_view itemHost);

// `file` with ".txt" added when its name has no extension.
std::filesystem::path WithExtension(std::filesystem::path file);
// Shows the dialog; the chosen file's full path, or empty when the user cancelled.
using SaveDialog = std::function<std::string(const SaveDialogRequest&)>;
// Tells the user how the save went (a box with the OK button and no icon).
using SaveMessage = std::function<void(std::string_view text)>;

// The hits as the saved text: the header, then one line per hit with its name, price, link,
// rank, shop id, shop and note joined by "|", lines separated by CR LF with none after the last.
// A "|" inside a cell is written as "｜" (U+FF5C).
std::string ResultsText(const std::vector<HitRow>& hits);

// Writes `text` as GB18030 to `file` through a temporary file; false when it failed.
bool WriteResultsFile(const std::filesystem::path& file, std::string_view text);

enum class SaveOutcome { Cancelled, Saved, Failed };

// Reads the hits to save, under the list lock as every reader of what the search's listeners
// built does.
using HitReader = std::function<std::vector<HitRow>()>;

// The save button: asks for a file (starting in `folder`, which becomes the saved file's folder
// for the next save), writes the hits `readHits` gives once the file is chosen (a workbook for a
// name ending in ".xlsx", else the text; ".txt" is added to a name without extension), and reports
// the outcome with the saved file's path. A cancelled dialog writes and shows nothing.
SaveOutcome SaveResults(const HitReader& readHits, std::filesystem::path& folder,
                        const SaveDialog& dialog, const SaveMessage& message,
                        std::string_view itemHost = "item.jd.com");

}  // namespace jdrank
