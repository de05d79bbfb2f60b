#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "history/store.h"
#include "tools/save_results.h"

namespace jdrank {

// 导出 in the history tab of either window: the CSV file, or an Excel workbook (the sheet of
// `jdrank-cli --history --xlsx`) where this build writes them.
inline constexpr std::string_view kExportTitle = "导出历史";
inline constexpr std::string_view kExported = "导出成功";
inline constexpr std::string_view kExportFailed = "导出失败：";

// The dialog's filter: CSV, Excel where this build writes it, any file.
std::string HistoryExportFilter();
// The chosen name with ".csv" added when it has no extension.
std::filesystem::path ExportFileName(std::filesystem::path chosen);

// Writes the runs of `pair` (every run when none), oldest first, to `file`: a workbook when its
// name ends in ".xlsx" (item addresses on `itemHost`), else CSV.
history::Status WriteHistoryExport(history::Store& store,
                                   const std::optional<history::WatchPair>& pair,
                                   const std::filesystem::path& file, const std::string& itemHost);

// What the window says afterwards: "导出成功：" and the file's path, or why it failed.
std::string ExportedText(const std::filesystem::path& file, const history::Status& written);

class HistoryTabModel;

// 导出 / 导出所选 of either window: the pair of `selectedRow` (-1: none; every pair unless
// `selectedOnly`), the file asked of `dialog` in `folder` (the program's folder at first; the
// written file's folder afterwards), the runs written. What the window says then; nothing when the
// dialog was cancelled.
std::optional<std::string> ExportWithDialog(HistoryTabModel& model, int selectedRow,
                                            bool selectedOnly, const SaveDialog& dialog,
                                            std::filesystem::path& folder,
                                            const std::filesystem::path& programFolder,
                                            const std::string& itemHost);

}  // namespace jdrank
