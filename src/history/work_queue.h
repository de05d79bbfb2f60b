#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/history_types.h"
#include "history/result.h"
#include "history/store.h"

namespace jdrank::history {

// A worker's claim on one due pair of the watch list, held as a lease.
struct Claim {
    std::int64_t watchId = 0;
    WatchPair pair{};
    std::int64_t token = 0;  // tells this claim from a later one on the same pair
    UnixMs dueAt = 0;        // the due time the claim serves
};

// A pair another worker holds now, and who.
struct HeldPair {
    std::int64_t watchId = 0;
    WatchPair pair{};
    std::string worker{};
};

// The shared watch list as work for several workers: each due pair (never run, or due again by
// the store's repeat setting) goes to one worker at a time for a lease. A worker that stops
// renewing loses its lease, and the pair is claimed again once the lease has run out.
class WorkQueue {
  public:
    virtual ~WorkQueue() = default;

    // Claims the next due pair for `worker` until `lease` from now; none when no pair is due.
    virtual Result<std::optional<Claim>> ClaimNext(const std::string& worker,
                                                   std::chrono::seconds lease) = 0;
    // Extends the lease: true; false when the claim was lost (the lease ran out and another
    // worker took the pair). Fails when the store cannot be reached.
    virtual Result<bool> Renew(const Claim& claim, std::chrono::seconds lease) = 0;
    // Records `run` as read by `worker` and finishes the claim, in one transaction: the pair is
    // next due after the repeat setting, or never. Fails, recording nothing, when the claim was
    // lost. Returns the run's id.
    virtual Result<std::int64_t> Finish(const Claim& claim, const RunRecord& run,
                                        const std::string& worker) = 0;
    // Gives the claim up unfinished: the pair is due again at once for any worker.
    virtual Status Release(const Claim& claim) = 0;
    // Makes due now every listed pair that no worker holds and whose last claim did not finish
    // within `fresh` (a window's 全部运行): a pair just read is not read again.
    virtual Status DueNow(std::chrono::seconds fresh) = 0;
    // The pairs whose claim is held now (the lease has not run out), with their workers.
    virtual Result<std::vector<HeldPair>> Held() = 0;
    // When the next pair falls due (past times included); none when none ever will.
    virtual Result<std::optional<UnixMs>> NextDue() = 0;
};

// A store several machines share, whose watch list workers claim.
class SharedStore : public Store, public WorkQueue {};

}  // namespace jdrank::history
