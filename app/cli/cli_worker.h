#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "cli_history.h"
#include "cli_options.h"

namespace jdrank::cli {

// --worker: claims the next due pair of the shared store's watch list, searches it with `base`
// (hosts, cookies, time-out) and the pair's keyword, shop and pages, then records the run and
// finishes the claim in one transaction, prints its history line and claims the next after the
// jittered --pause. The claim is a lease of --lease seconds, renewed while the search runs.
// With --once it ends when no pair is due; otherwise it waits for the next due time. `stopped`
// (a Ctrl-C) ends it: the search stops and its claim is released unrecorded. Each run records
// the worker as "host name:profile". Returns 0, 1 when the store failed, 2 without a
// postgresql:// --db, 3 when stopped or a run was not complete.
int RunWorker(const CliOptions& options, const SearchRequest& base, const SearchFunction& search,
              std::ostream& out, std::ostream& err, const std::function<bool()>& stopped);

// The name a worker records with its runs: the host name and the profile folder.
std::string WorkerName(const CliOptions& options);

}  // namespace jdrank::cli
