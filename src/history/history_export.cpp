#include "history/history_export.h"

#include "history/history_csv.h"
#include "platform/ini/replace_file.h"
#include "platform/text/utf8_path.h"

namespace jdrank::history {

Status ExportHistory(Store& store, const std::optional<WatchPair>& pair,
                     const std::filesystem::path& file) {
    RunFilter filter;
    if (pair)
        filter = {.keyword = pair->keyword, .shop = pair->shop};
    const auto runs = store.Runs(filter);
    if (!runs)
        return Status::Fail(runs.error());
    if (!platform::ReplaceFileContents(file, HistoryCsv(*runs, true)))
        return Status::Fail("cannot write " + platform::Utf8FromPath(file));
    return Done{};
}

}  // namespace jdrank::history
