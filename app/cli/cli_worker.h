#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>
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
// postgresql:// --db, 3 when stopped or a run was not complete. While `restingUntil` names a
// time (the browser profile rests after a block) the worker claims nothing, says so once, and
// waits for it; with --once it ends with 3.
using RestingUntil = std::function<std::optional<std::chrono::system_clock::time_point>()>;
int RunWorker(const CliOptions& options, const SearchRequest& base, const SearchFunction& search,
              std::ostream& out, std::ostream& err, const std::function<bool()>& stopped,
              const RestingUntil& restingUntil);

// The name a worker records with its runs: the host name and the profile folder.
std::string WorkerName(const CliOptions& options);

}  // namespace jdrank::cli
