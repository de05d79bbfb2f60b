/*
 * Carries out the history tab's export: ExportWithDialog asks for a file, gives it a name and has
 * the model write it; WriteHistoryExport picks a workbook or CSV by the file's extension;
 * ExportedText turns the result into the window's message. The `folder` argument is the caller's
 * state, moved to the written file's folder after each successful export.
 */
#include "shell/history_export_file.h"

#include "history/history_export.h"
#include "platform/text/ascii_text.h"
#include "platform/text/utf8_path.h"
#include "shell/history_tab_model.h"
#include "workflow/history_workbook.h"

namespace jdrank {

namespace {

bool IsWorkbook(const std::filesystem::path& file) {
    // Case-insensitive, so ".XLSX" counts too; any other extension, or none, is written as CSV.
    return platform::ascii::EqualsNoCase(file.extension().string(), ".xlsx");
}

}  // namespace

std::string HistoryExportFilter() {
    return "CSV文件(*.csv)|*.csv|Excel 工作簿(*.xlsx)|*.xlsx|所有文件(*.*)|*.*";
}

std::filesystem::path ExportFileName(std::filesystem::path chosen) {
    // Only a bare name gets ".csv": "runs" becomes "runs.csv", while "runs.txt" is kept and
    // written as CSV.
    if (!chosen.has_extension())
        chosen += ".csv";
    return chosen;
}

history::Status WriteHistoryExport(history::Store& store,
                                   const std::optional<history::WatchPair>& pair,
                                   const std::filesystem::path& file, const std::string& itemHost) {
    if (!IsWorkbook(file))
        return history::ExportHistory(store, pair, file);
    // Without a pair the filter keeps its defaults, for every run.
    history::RunFilter filter;
    if (pair) {
        filter.keyword = pair->keyword;
        filter.shop = pair->shop;
    }
    return workflow::WriteHistoryXlsx(store, filter, itemHost, file);
}

std::string ExportedText(const std::filesystem::path& file, const history::Status& written) {
    // On failure the error follows the label, which already ends in "：".
    return written ? std::string(kExported) + "：" + platform::Utf8FromPath(file)
                   : std::string(kExportFailed) + written.error();
}

std::optional<std::string> ExportWithDialog(HistoryTabModel& model, int selectedRow,
                                            bool selectedOnly, const SaveDialog& dialog,
                                            std::filesystem::path& folder,
                                            const std::filesystem::path& programFolder,
                                            const std::string& itemHost) {
    const auto pair = model.Pair(selectedRow);
    // Exporting the selection with nothing selected ends before the dialog opens.
    if (selectedOnly && !pair)
        return std::string(kNoPairSelected);
    // Empty only before the first successful export.
    if (folder.empty())
        folder = programFolder;
    const std::string chosen = dialog({.initialFolder = platform::Utf8FromPath(folder),
                                       .title = std::string(kExportTitle),
                                       .filter = HistoryExportFilter()});
    // An empty answer means the dialog was cancelled: no message, and the folder stays.
    if (chosen.empty())
        return std::nullopt;
    const auto file = ExportFileName(platform::PathFromUtf8(chosen));
    // The list may have been read again while the dialog was open: the pair is found by name.
    const auto exported = model.Export(
        selectedOnly ? std::optional(model.RowOf(*pair)) : std::nullopt, file, itemHost);
    // The folder moves only after a successful write to a path with a parent.
    if (exported && file.has_parent_path())
        folder = file.parent_path();  // the next export starts there
    return ExportedText(file, exported);
}

}  // namespace jdrank
