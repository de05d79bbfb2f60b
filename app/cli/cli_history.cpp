/*
 * Connects the command line to the history store: it finds the history file, records searches with
 * their alerts, prints stored runs and runs batch files. HistoryFileFor is the one source of the
 * file for RecordSearch, PrintHistory and RunBatch. Alerts builds each dispatcher from
 * AlertSettingsOf, and RunFilterOf turns the options into the store's query. RunBatch reads and
 * parses the batch file and checks once that the store opens. It then drives a workflow::BatchRun
 * whose callbacks share `next`, `current`, `runs` and `allRecorded`, and prints the collected runs
 * through PrintRuns.
 */
#include "cli_history.h"

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <ostream>
#include <system_error>

#include "history/alert_dispatch.h"
#include "history/batch_file.h"
#include "history/csv.h"
#include "history/history_csv.h"
#include "history/iso_time.h"
#include "history/run_from_result.h"
#include "history/run_summary.h"
#include "history/store_factory.h"
#include "platform/ini/bounded_file.h"
#include "platform/process/process.h"
#include "platform/text/printable_text.h"
#include "platform/text/utf8_path.h"
#include "search/pair_text.h"
#include "search/search_summary.h"
#include "search/text_number.h"
#include "workflow/data_folder.h"
#include "workflow/history_workbook.h"
#include "workflow/run_recorder.h"

namespace jdrank::cli {

namespace {

using history::RunSummary;

// An unknown rank becomes JSON null rather than a number.
nlohmann::ordered_json RankJson(const std::optional<int>& rank) {
    return rank ? nlohmann::ordered_json(*rank) : nlohmann::ordered_json(nullptr);
}

// The runs under the history header: CSV lines ending in LF, or one JSON array.
void PrintRuns(const std::vector<RunSummary>& runs, bool json, std::ostream& out) {
    // CSV output uses the history header and one joined line per run, in the order the vector
    // holds them.
    if (!json) {
        out << history::kHistoryHeader << '\n';
        for (const RunSummary& run : runs) {
            out << PrintableText(history::CsvJoin(history::HistoryFields(run))) << '\n';
        }
        return;
    }
    // In JSON, empty region, browser and worker texts become null, and so does an unknown
    // loggedIn.
    auto array = nlohmann::ordered_json::array();
    for (const RunSummary& run : runs) {
        array.push_back({{"time", history::IsoTime(run.startedAt)},
                         {"keyword", run.keyword},
                         {"shop", run.shop},
                         {"pages", run.pagesAsked},
                         {"complete", run.complete},
                         {"bestRank", RankJson(run.bestRank)},
                         {"bestOrganicRank", RankJson(run.bestOrganicRank)},
                         {"hits", run.hits},
                         {"source", run.source},
                         {"region", run.region.empty() ? nlohmann::ordered_json(nullptr)
                                                       : nlohmann::ordered_json(run.region)},
                         {"browser", run.browser.empty() ? nlohmann::ordered_json(nullptr)
                                                         : nlohmann::ordered_json(run.browser)},
                         {"loggedIn", run.loggedIn ? nlohmann::ordered_json(*run.loggedIn)
                                                   : nlohmann::ordered_json(nullptr)},
                         {"shopId", run.shopId},
                         {"sku", run.sku},
                         {"worker", run.worker.empty() ? nlohmann::ordered_json(nullptr)
                                                       : nlohmann::ordered_json(run.worker)}});
    }
    // The store hands out valid UTF-8; should a text still be broken, it is printed with U+FFFD.
    out << JsonPrintable(
               array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
        << '\n';
}

// Alerts as lines on `err`, and to the webhook when one is given; `stop` ends a webhook's
// attempts.
history::AlertDispatcher Alerts(const CliOptions& options, std::ostream& err,
                                const std::atomic<bool>* stop) {
    // The client's stop pointer lets a Ctrl-C end webhook attempts; the line callback captures
    // `err` by reference, so the dispatcher must not outlive that stream.
    history::WebhookClient client;
    client.stop = stop;
    return history::AlertDispatcher(
        AlertSettingsOf(options),
        [&err](const std::string& line) { err << "jdrank-cli: " << PrintableText(line) << '\n'; },
        {}, std::move(client));
}

// Says why a search was not recorded: a wait for a locked file that the user ended says so.
void SayNotRecorded(const std::string& problem, const std::atomic<bool>* stop, std::ostream& err) {
    // A set stop flag means the user ended the wait with Ctrl-C, so the message says the wait was
    // stopped rather than that recording failed.
    if (stop && stop->load())
        err << "jdrank-cli: 已停止等待历史文件，本次搜索未记录: " << PrintableText(problem) << '\n';
    else
        err << "jdrank-cli: 搜索未能记录: " << PrintableText(problem) << '\n';
}

}  // namespace

history::AlertSettings AlertSettingsOf(const CliOptions& options) {
    // --alert-secret wins over JDRANK_ALERT_SECRET, and with neither the secret is empty.
    const char* fromEnvironment = std::getenv("JDRANK_ALERT_SECRET");
    return {.dropBy = options.alertDrop,
            .riseBy = options.alertRise,
            .topN = options.alertTop,
            .webhook = options.alertWebhook.value_or(""),
            .format = options.alertFormat,
            .secret = options.alertSecret.value_or(fromEnvironment ? fromEnvironment : "")};
}

history::Result<std::string> ReadBatchText(const std::string& path) {
    using R = history::Result<std::string>;
    // The read is capped at kMaxBatchFileBytes, so an oversized file is refused without being read
    // whole.
    auto read =
        platform::ReadBoundedFile(platform::PathFromUtf8(path), history::kMaxBatchFileBytes);
    switch (read.problem) {
        case platform::FileProblem::None:
            // A successful read still goes through BatchFileText, which may refuse the text.
            return history::BatchFileText(read.bytes);
        case platform::FileProblem::NotRegular:
            return R::Fail("批量文件 " + path + " 不是普通文件");
        case platform::FileProblem::TooLarge:
            // The limit is shown in whole MB by integer division; a limit of 16×1024×1024 bytes
            // prints as "16".
            return R::Fail("批量文件 " + path + " 大于 " +
                           std::to_string(history::kMaxBatchFileBytes / (1024 * 1024)) + " MB");
        // A missing and an unreadable file share the generic message below.
        case platform::FileProblem::Missing:
        case platform::FileProblem::Unreadable:
            break;
    }
    return R::Fail("无法读取批量文件 " + path);
}

std::optional<std::string> HistoryFileFor(const CliOptions& options) {
    const auto chosen =
        options.db ? std::optional(platform::PathFromUtf8(*options.db)) : std::nullopt;
    const auto file = workflow::HistoryFileFor(chosen, options.demo, platform::ProgramFolder());
    // Without --db, the default file chosen beside the program is returned as UTF-8 text.
    return file ? std::optional(options.db.value_or(platform::Utf8FromPath(*file))) : std::nullopt;
}

bool RecordSearch(const CliOptions& options, const SearchResult& result, std::ostream& err,
                  const std::atomic<bool>* stop) {
    const auto file = HistoryFileFor(options);
    // No history file (a demo search without --db) counts as success: there is nothing to record.
    if (!file)
        return true;
    history::AlertDispatcher alerts = Alerts(options, err, stop);
    // A recorder is built for each call and given the stop flag, so a wait for a locked file ends
    // with Ctrl-C.
    const auto recorded =
        workflow::RunRecorder(platform::PathFromUtf8(*file), alerts, stop).Record(result);
    if (!recorded)
        SayNotRecorded(recorded.error(), stop, err);
    return recorded.ok();
}

history::RunFilter RunFilterOf(const CliOptions& options) {
    // Shop ID, SKU and region filter only when TrimmedPairText leaves something; an empty --sku
    // sets no SKU filter.
    const auto given = [](const std::string& text) {
        std::string trimmed = TrimmedPairText(text);
        return trimmed.empty() ? std::nullopt : std::optional(std::move(trimmed));
    };
    // Keyword and shop filter whenever they were given, even as empty text, because they rely on
    // the given flags.
    return {.keyword = options.keywordGiven ? std::optional(options.keyword) : std::nullopt,
            .shop = options.shopGiven ? std::optional(options.shop) : std::nullopt,
            .shopId = given(options.shopId),
            .sku = given(options.sku),
            .region = given(options.region)};
}

int PrintHistory(const CliOptions& options, std::ostream& out, std::ostream& err) {
    CliOptions reading = options;
    reading.demo = false;  // reading never depends on where searches went
    const std::string file = *HistoryFileFor(reading);
    std::error_code error;
    // Reading never creates the file: a mistyped name must not read as an empty history.
    if (!history::IsServerAddress(file) &&
        !std::filesystem::exists(platform::PathFromUtf8(file), error)) {
        err << "jdrank-cli: 历史记录文件不存在: " << PrintableText(file) << '\n';
        return 1;
    }
    // Only reading: a history file is opened read-only, so a file the user may only read is read.
    auto store = history::OpenStore(file, {.readOnly = true});
    // The workbook is written only when the store opened; when it did not, the code below reports
    // the store's error instead.
    if (store && options.xlsxFile) {
        const auto written = workflow::WriteHistoryXlsx(
            *store.value(), RunFilterOf(options), options.itemHost.value_or(SiteHosts{}.itemHost),
            platform::PathFromUtf8(*options.xlsxFile));
        if (!written) {
            err << "jdrank-cli: " << PrintableText(written.error()) << '\n';
            return 1;
        }
        // The confirmation goes to `err`, which keeps stdout for data output.
        err << "已保存到 " << PrintableText(*options.xlsxFile) << '\n';
        return 0;
    }
    // A failed open and a failed query share one error path with exit status 1.
    auto found = store ? store.value()->Runs(RunFilterOf(options))
                       : history::Result<std::vector<RunSummary>>::Fail(store.error());
    if (!found) {
        err << "jdrank-cli: " << PrintableText(found.error()) << '\n';
        return 1;
    }
    PrintRuns(found.value(), options.json, out);
    return 0;
}

int RunBatch(const CliOptions& options, const SearchRequest& base, const SearchFunction& search,
             std::ostream& out, std::ostream& err, const BatchStop& stop) {
    // Exit status 2 is used for everything wrong with the batch file itself; nothing is searched
    // then.
    const auto text = ReadBatchText(*options.batchFile);
    if (!text) {
        err << "jdrank-cli: " << PrintableText(text.error()) << '\n';
        return 2;
    }
    // Lines without their own page count use --pages when it parses, else kMinPages.
    const auto lines = history::ParseBatch(*text, PageCount(options.pages).value_or(kMinPages));
    if (!lines) {
        err << "jdrank-cli: " << PrintableText(*options.batchFile + ": " + lines.error()) << '\n';
        return 2;
    }
    // A refused line is named and skipped; the other lines run.
    for (const std::string& refused : lines->refused)
        err << "jdrank-cli: " << PrintableText(*options.batchFile + ": " + refused) << '\n';
    // An empty file gets its own message; when every line was refused, the refusals above already
    // said why.
    if (lines->pairs.empty()) {
        if (lines->refused.empty())
            err << "jdrank-cli: " << PrintableText(*options.batchFile + ": 没有 关键词,店铺 行")
                << '\n';
        return 2;
    }
    std::vector<SearchRequest> requests;
    for (const history::WatchPair& pair : lines->pairs)
        requests.push_back(history::PairRequest(base, pair));
    // A file that cannot be opened is said once, and the searches run unrecorded.
    std::optional<std::string> file = HistoryFileFor(options);
    bool allRecorded = true;
    if (file) {
        // The store is opened here only as a check and is dropped at the end of the if; the
        // recorder opens the file itself. A failure clears `file`, so the searches still run but
        // the exit status becomes 1.
        if (auto opened = history::OpenStore(*file); !opened) {
            err << "jdrank-cli: 搜索不会被记录: " << PrintableText(opened.error()) << '\n';
            file.reset();
            allRecorded = false;
        }
    }
    history::AlertDispatcher alerts = Alerts(options, err, stop.flag);
    std::optional<workflow::RunRecorder> recorder;
    if (file)
        recorder.emplace(platform::PathFromUtf8(*file), alerts, stop.flag);

    std::vector<RunSummary> runs;
    // `start` stores the request in `next` and `finish` searches it, so BatchRun must call them in
    // that order for each request.
    SearchRequest next;
    std::size_t current = 0;  // the line of the search under way
    workflow::BatchRun ownBatch;
    // A BatchRun from the caller lets the interrupt handler cancel a pause at once; without one, a
    // local BatchRun is used.
    workflow::BatchRun& batch = stop.batch ? *stop.batch : ownBatch;
    // The pause is converted to whole milliseconds with truncation; 2.5 s gives 2500 ms. The
    // parser caps --pause at 3600 s, so the value stays at most 3,600,000.
    const workflow::BatchEnd end = batch.Run(
        requests, std::chrono::milliseconds(static_cast<long long>(options.pauseSeconds * 1000)),
        {.start =
             [&](const SearchRequest& request) {
                 // A Ctrl-C that came after the last search had ended ends the batch as one
                 // during a search would.
                 if (stop.requested && stop.requested())
                     return false;
                 next = request;
                 return true;
             },
         .finish = [&] { return search(next); },
         .starting =
             [&](std::size_t number, std::size_t count, const SearchRequest& request) {
                 // `number` counts from 1; `current` is the 0-based index of the same pair in
                 // lines->pairs, which lines up because requests were built from pairs in order.
                 current = number - 1;
                 err << "第 " << number << "/" << count
                     << " 组: " << PrintableText(workflow::SearchLabel(request)) << '\n';
             },
         .finished =
             [&](const SearchResult& result) {
                 // A pair that was resting produced no run and is not recorded; these are reported
                 // once after the batch.
                 if (SentNothingWhileResting(result))
                     return;  // no run: said once below
                 runs.push_back(history::SummaryOf(history::RunFromResult(result)));
                 if (!recorder)
                     return;
                 // Recording with the pair, not only the result, ties the run to the batch line it
                 // came from.
                 const auto recorded = recorder->Record(result, lines->pairs[current]);
                 if (!recorded)
                     SayNotRecorded(recorded.error(), stop.flag, err);
                 // A single failed recording makes the whole batch exit with 1.
                 allRecorded = allRecorded && recorded.ok();
             }});
    // `end.searched` reports how many searches ran before the stop, out of the full request count.
    if (end.stopped)
        err << "jdrank-cli: 批量搜索在第 " << end.searched << "/" << requests.size()
            << " 组后停止\n";
    if (end.loginBlocked)
        err << "jdrank-cli: " << workflow::BatchEndText(end, requests.size()) << '\n';
    if (end.resting > 0) {
        // Said once for the batch: each of these pairs is 冷却中, not a failure of its rank.
        err << "jdrank-cli: " << PrintableText(workflow::RestingText(end)) << '\n';
    }
    // The runs are printed even after a stop, so the finished searches still appear on stdout.
    PrintRuns(runs, options.json, out);
    // A recording failure (status 1) takes precedence over an incomplete batch (status 3).
    if (!allRecorded)
        return 1;
    // Refused lines were not searched, nor were resting pairs: the batch is not complete.
    return end.allComplete && end.resting == 0 && lines->refused.empty() ? 0 : 3;
}

}  // namespace jdrank::cli
