/*
 * Runs the --worker loop against a shared server store. RunWorker opens two connections to --db
 * and wires the search, the per-claim request, the alerts and the printed history line into
 * workflow::RunClaims. It then turns the way that loop ended into an exit status. Messages from
 * the loop and from the alert dispatcher all go through `say`, which takes a mutex so that
 * concurrent lines on `err` do not interleave.
 */
#include "cli_worker.h"

#include <mutex>
#include <ostream>

#include "browser/browser_finder.h"
#include "cli_history.h"
#include "history/alert_dispatch.h"
#include "history/batch_file.h"
#include "history/csv.h"
#include "history/history_csv.h"
#include "history/run_summary.h"
#include "history/store_factory.h"
#include "platform/process/process.h"
#include "platform/text/printable_text.h"
#include "platform/text/utf8_path.h"
#include "workflow/claim_loop.h"

namespace jdrank::cli {

namespace {

int Fail(std::ostream& err, const std::string& message, int status) {
    err << "jdrank-cli: " << PrintableText(message) << '\n';
    return status;
}

}  // namespace

// The profile folder is --profile when it is given, otherwise the default folder under the program
// folder; workflow::WorkerName builds the recorded name from it.
std::string WorkerName(const CliOptions& options) {
    return workflow::WorkerName(options.profile
                                    ? platform::PathFromUtf8(*options.profile)
                                    : browser::DefaultProfileFolder(platform::ProgramFolder()));
}

int RunWorker(const CliOptions& options, const SearchRequest& base, const SearchFunction& search,
              std::ostream& out, std::ostream& err, const std::function<bool()>& stopped,
              const RestingUntil& restingUntil) {
    // Checked before any connection is made: a missing --db, or one that is not a server address,
    // gives status 2.
    if (!options.db || !history::IsServerAddress(*options.db))
        return Fail(err, "--worker 需要共享数据库：--db postgresql://…", 2);
    auto opened = history::OpenSharedStore(*options.db);
    if (!opened)
        return Fail(err, opened.error(), 1);
    // The lease is renewed on a second connection while the first waits for the search.
    auto renewing = history::OpenSharedStore(*options.db);
    if (!renewing)
        return Fail(err, renewing.error(), 1);
    // The first connection carries the claims and the records, and the alert dispatcher is handed
    // it after each record.
    history::SharedStore& store = *opened.value();
    std::mutex errMutex;
    const auto say = [&](const std::string& line) {
        std::lock_guard lock(errMutex);
        err << "jdrank-cli: " << PrintableText(line) << '\n';
    };
    history::AlertDispatcher alerts(AlertSettingsOf(options), say);
    const workflow::ClaimLoopEnd end = workflow::RunClaims(
        store, *renewing.value(),
        {.worker = WorkerName(options),
         .lease = std::chrono::seconds(options.leaseSeconds),
         .pauseSeconds = options.pauseSeconds,
         .once = options.once},
        {.search = search,
         .stopped = stopped,
         .request =
             [&base](const history::Claim& claim) {
                 // Each claimed pair is searched with `base` adapted to that pair by PairRequest.
                 return history::PairRequest(base, claim.pair);
             },
         .say = say,
         .restingUntil = restingUntil,
         .recorded =
             [&](const history::RunRecord& run, std::int64_t id) {
                 alerts.AfterRecorded(store, run, id);
                 history::RunSummary summary = history::SummaryOf(run);
                 summary.id = id;
                 // Flushed after each run, so a reader of `out` gets every history line as soon as
                 // the run is recorded.
                 out << PrintableText(history::CsvJoin(history::HistoryFields(summary))) << '\n'
                     << std::flush;
             }});
    switch (end.end) {
        case workflow::ClaimEnd::NoneDue:
            say("没有到期的组合，工作进程结束");
            // No pair due: status 0 only when every run was complete, otherwise 3.
            return end.allComplete ? 0 : 3;
        case workflow::ClaimEnd::Failed:
            return 1;
        case workflow::ClaimEnd::Stopped:
        case workflow::ClaimEnd::Resting:
            break;
    }
    // Stopped and Resting both reach this line and give 3.
    return 3;
}

}  // namespace jdrank::cli
