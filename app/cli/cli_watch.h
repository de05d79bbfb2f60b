#pragma once

#include <iosfwd>

#include "cli_options.h"

namespace jdrank::cli {

// --watch-import FILE: adds the batch file's pairs to the watch list of --db (the usual history
// file without it); a pair already listed is left as it is. Prints how many were added and how
// many were listed already. Returns 0, 1 when the store failed, 2 for a bad file.
int ImportWatchList(const CliOptions& options, std::ostream& out, std::ostream& err);

// --watch-list: the watch list as CSV (关键字,店铺,页数 — a batch file again) or a JSON array.
int PrintWatchList(const CliOptions& options, std::ostream& out, std::ostream& err);

// --repeat-hours N: stores the repeat every worker of the store follows.
int SetRepeatHours(const CliOptions& options, std::ostream& out, std::ostream& err);

// --watch-remove "KEYWORD,SHOP": removes that pair; 1 when it is not listed.
int RemoveWatched(const CliOptions& options, std::ostream& out, std::ostream& err);

}  // namespace jdrank::cli
