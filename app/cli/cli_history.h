#pragma once

#include <atomic>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>

#include "cli_options.h"
#include "history/alert_dispatch.h"
#include "history/result.h"
#include "search/search_listener.h"
#include "workflow/batch_run.h"

namespace jdrank::cli {

// The history file a search records into: --db when given, otherwise data/history.sqlite
// beside the program; none for a demo search without --db.
std::optional<std::string> HistoryFileFor(const CliOptions& options);

// The batch file's text as UTF-8, or why it cannot be read.
history::Result<std::string> ReadBatchText(const std::string& path);

// Records a finished search when HistoryFileFor says where. A store that cannot be opened or
// written gets a message on `err` and false; the search's own result stands. Once `stop` is set
// (Ctrl-C) the waits for a locked file and for the alert's webhook end at once.
bool RecordSearch(const CliOptions& options, const SearchResult& result, std::ostream& err,
                  const std::atomic<bool>* stop = nullptr);

// The alert rules, webhook, format and signing secret (--alert-secret, else
// $JDRANK_ALERT_SECRET) the options give.
history::AlertSettings AlertSettingsOf(const CliOptions& options);

// The runs the options name: --keyword, --shop, --shop-id, --sku and --region, each when given.
history::RunFilter RunFilterOf(const CliOptions& options);

// --history: the recorded runs matching --keyword / --shop (and --shop-id, --sku, --region when
// given), oldest first, as CSV (or a JSON
// array with --json) on `out`. Returns the exit status: 1 when the file does not exist or
// cannot be read.
int PrintHistory(const CliOptions& options, std::ostream& out, std::ostream& err);

// Stops a batch from another thread (a Ctrl-C's handler): `batch->Cancel()` ends a pause at
// once, and no search starts once `requested` says so.
struct BatchStop {
    workflow::BatchRun* batch = nullptr;  // none: a batch of RunBatch's own
    std::function<bool()> requested = {};
    // Set with `requested`: ends the waits for a locked history file and for a webhook.
    const std::atomic<bool>* flag = nullptr;
};

// --batch: searches each pair of the batch file one after another with a jittered pause between
// them, each with `base` (hosts, cookies, time-out) and the pair's keyword, shop and pages;
// records each, adds the pairs to the watch list and prints one history line per search. A
// search stopped by the user (Ctrl-C) ends the batch, and so does `stop`. Returns 0 when every
// search was complete and recorded, 1 when one could not be recorded, else 3 when one was not
// complete, and 2 for a file that is not a regular file of at most 16 MB, a bad line or no pair
// (nothing is searched then). A file that is not UTF-8 is read as GB18030.
using SearchFunction = std::function<SearchResult(const SearchRequest&)>;
int RunBatch(const CliOptions& options, const SearchRequest& base, const SearchFunction& search,
             std::ostream& out, std::ostream& err, const BatchStop& stop = {});

}  // namespace jdrank::cli
