/*
 * Derives the data folder and the history file beside the program, chooses where searches are
 * recorded, and numbers demo runs from the run count of the chosen store.
 */
#include "workflow/data_folder.h"

#include <system_error>

#include "history/store_factory.h"
#include "platform/text/utf8_path.h"

namespace jdrank::workflow {

std::filesystem::path DataFolder(const std::filesystem::path& programFolder) {
    return programFolder / "data";
}

std::filesystem::path HistoryPathIn(const std::filesystem::path& programFolder) {
    return DataFolder(programFolder) / "history.sqlite";
}

std::optional<std::filesystem::path> HistoryFileFor(
    const std::optional<std::filesystem::path>& chosen, bool demo,
    const std::filesystem::path& programFolder) {
    if (chosen)
        return chosen;
    if (demo)
        return std::nullopt;
    // The error_code overload does not throw: a folder that cannot be made is ignored, and the
    // path is returned anyway.
    std::error_code error;
    std::filesystem::create_directories(DataFolder(programFolder), error);
    return HistoryPathIn(programFolder);
}

int NextDemoRun(const std::optional<std::filesystem::path>& file) {
    std::error_code error;
    if (!file)
        return 1;
    const std::string db = platform::Utf8FromPath(*file);
    // A server address has no file to check. A missing file gives 1 without opening a store.
    if (!history::IsServerAddress(db) && !std::filesystem::exists(*file, error))
        return 1;
    auto store = history::OpenStore(db);
    const auto count = store ? store.value()->RunCount() : history::Result<std::int64_t>::Fail("");
    // Any failure to open or count gives 1. The count is taken modulo 1,000,000 so it fits an int:
    // 41 runs give 42, and 1,000,000 runs give 1.
    return count ? static_cast<int>(count.value() % 1000000) + 1 : 1;
}

}  // namespace jdrank::workflow
