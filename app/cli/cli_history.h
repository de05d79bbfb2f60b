#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli_options.h"
#include "search/search_listener.h"

namespace jdrank::cli {

// The folder holding the running program (the settings file's folder is "data" under it).
std::filesystem::path ProgramFolder();

// The history file a search records into: --db when given, otherwise data/history.sqlite
// beside the program; none for a demo search without --db.
std::optional<std::string> HistoryFileFor(const CliOptions& options);

// Records a finished search when HistoryFileFor says where. A store that cannot be opened or
// written gets a message on `err`; the search's own result stands.
void RecordSearch(const CliOptions& options, const SearchResult& result, std::ostream& err);

// The number the demo site gives the next search when its ranks move: one more than the runs
// recorded in --db, so that each demo batch sees new ranks; 1 without a file.
int NextDemoRun(const CliOptions& options);

// --history: the recorded runs matching --keyword / --shop, oldest first, as CSV (or a JSON
// array with --json) on `out`. Returns the exit status.
int PrintHistory(const CliOptions& options, std::ostream& out, std::ostream& err);

// --batch: searches each pair of the batch file one after another with a jittered pause between
// them, each with `base` (hosts, cookies, time-out) and the pair's keyword, shop and pages;
// records each, adds the pairs to the watch list and prints one history line per search. A
// search stopped by the user (Ctrl-C) ends the batch. Returns 0 when every search was complete,
// 3 when one was not, 2 for an unreadable file or a bad line (nothing is searched then).
using SearchFunction = std::function<SearchResult(const SearchRequest&)>;
int RunBatch(const CliOptions& options, const SearchRequest& base, const SearchFunction& search,
             std::ostream& out, std::ostream& err);

}  // namespace jdrank::cli
