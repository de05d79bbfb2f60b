/*
 * Exports recorded runs: reads the summaries through the pair's filter, or through an empty filter
 * for every run, and writes them as CSV with a BOM.
 */
#include "history/history_export.h"

#include "history/history_csv.h"
#include "history/pair_runs.h"
#include "platform/ini/replace_file.h"
#include "platform/text/utf8_path.h"

namespace jdrank::history {

Status ExportHistory(Store& store, const std::optional<WatchPair>& pair,
                     const std::filesystem::path& file) {
    const auto runs = store.Runs(pair ? PairFilter(*pair) : RunFilter{});
    if (!runs)
        return Status::Fail(runs.error());
    if (!platform::ReplaceFileContents(file, HistoryCsv(*runs, true)))
        return Status::Fail("无法写入 " + platform::Utf8FromPath(file));
    return Done{};
}

}  // namespace jdrank::history
