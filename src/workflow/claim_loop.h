#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "history/work_queue.h"
#include "search/search_listener.h"

namespace jdrank::workflow {

// The name a program taking part in the claims records with its runs: "host name:profile".
std::string WorkerName(const std::filesystem::path& profile);

// How a claim loop takes its pairs.
struct ClaimOptions {
    std::string worker;               // recorded with each run (WorkerName)
    std::chrono::seconds lease{600};  // renewed every third of it while a search runs
    double pauseSeconds = 0;          // between searches, jittered by ±50 %
    bool once = false;                // end when no pair is due, rather than wait
};

// What a claim loop does around each claimed pair. Only `search` and `stopped` are needed.
struct ClaimSteps {
    // Runs the search of a claimed pair to its end (the request is built by `request`).
    std::function<SearchResult(const SearchRequest&)> search;
    // True once the user stopped: the running search's claim is released unrecorded.
    std::function<bool()> stopped;
    // The search of a claimed pair: its keyword, shop and pages on the caller's settings.
    std::function<SearchRequest(const history::Claim&)> request = {};
    // A line for the user (Chinese, without a program prefix).
    std::function<void(const std::string&)> say = {};
    // While it names a time (the browser profile rests after a block), nothing is claimed.
    std::function<std::optional<std::chrono::system_clock::time_point>()> restingUntil = {};
    // Told before each claim (the window says which pairs other workers hold).
    std::function<void()> beforeClaim = {};
    // Told of each recorded run with its id, after the claim was finished.
    std::function<void(const history::RunRecord&, std::int64_t id)> recorded = {};
};

// How a claim loop ended.
enum class ClaimEnd {
    NoneDue,  // with `once`: no pair was due any more
    Failed,   // with `once`: the store could not be reached
    Stopped,  // the user stopped
    Resting,  // with `once`: the browser profile rests after a block
};

struct ClaimLoopEnd {
    ClaimEnd end = ClaimEnd::NoneDue;
    bool allComplete = true;  // every recorded run was complete and every claim finished
    int searched = 0;         // runs recorded
};

// The shared store's due pairs, one claim at a time: claims the next due pair for a lease,
// renews it on `renewing` (a second connection) while the search runs, records the run and
// finishes the claim in one transaction, and claims the next after the pause. A stopped search
// releases its claim, so that another worker takes the pair at once. Without `once` it waits
// for the next due time (looking again every minute) and outlasts a server restart.
ClaimLoopEnd RunClaims(history::SharedStore& store, history::WorkQueue& renewing,
                       const ClaimOptions& options, const ClaimSteps& steps);

}  // namespace jdrank::workflow
