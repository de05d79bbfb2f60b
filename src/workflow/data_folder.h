#pragma once

#include <filesystem>
#include <optional>

namespace jdrank::workflow {

// The "data" folder beside the program: the settings file, the history and the browser profile.
std::filesystem::path DataFolder(const std::filesystem::path& programFolder);

// "data/history.sqlite" beside the program.
std::filesystem::path HistoryPathIn(const std::filesystem::path& programFolder);

// Where searches are recorded: the file the user chose; otherwise data/history.sqlite beside the
// program, its folder made when missing; none for a demo search without a chosen file, so that
// demo runs never mix with real ones.
std::optional<std::filesystem::path> HistoryFileFor(
    const std::optional<std::filesystem::path>& chosen, bool demo,
    const std::filesystem::path& programFolder);

// The number of the next demo run: one more than the runs `file` holds, so that the demo site's
// ranks move from one run (and one session) to the next; 1 without a file.
int NextDemoRun(const std::optional<std::filesystem::path>& file);

}  // namespace jdrank::workflow
