#include "cli_history.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <ostream>
#include <system_error>
#include <thread>

#include "cli_text.h"
#include "history/alert_dispatch.h"
#include "history/batch_file.h"
#include "history/csv.h"
#include "history/history_csv.h"
#include "history/history_store.h"
#include "history/iso_time.h"
#include "history/run_from_result.h"
#include "history/run_summary.h"
#include "platform/ini/bounded_file.h"
#include "platform/process/process.h"
#include "platform/text/utf8_path.h"
#include "search/jittered_pause.h"
#include "search/text_number.h"

namespace jdrank::cli {

namespace {

using history::RunSummary;

nlohmann::ordered_json RankJson(const std::optional<int>& rank) {
    return rank ? nlohmann::ordered_json(*rank) : nlohmann::ordered_json(nullptr);
}

// The runs under the history header: CSV lines ending in LF, or one JSON array.
void PrintRuns(const std::vector<RunSummary>& runs, bool json, std::ostream& out) {
    if (!json) {
        out << history::kHistoryHeader << '\n';
        for (const RunSummary& run : runs) {
            out << PrintableText(history::CsvJoin(history::HistoryFields(run))) << '\n';
        }
        return;
    }
    auto array = nlohmann::ordered_json::array();
    for (const RunSummary& run : runs) {
        array.push_back({{"time", history::IsoTime(run.startedAt)},
                         {"keyword", run.keyword},
                         {"shop", run.shop},
                         {"pages", run.pagesAsked},
                         {"complete", run.complete},
                         {"bestRank", RankJson(run.bestRank)},
                         {"bestOrganicRank", RankJson(run.bestOrganicRank)},
                         {"hits", run.hits}});
    }
    // The store hands out valid UTF-8; should a text still be broken, it is printed with U+FFFD.
    out << JsonPrintable(
               array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
        << '\n';
}

// The batch file's text as UTF-8, or why it cannot be read.
history::Result<std::string> ReadBatchText(const std::string& path) {
    using R = history::Result<std::string>;
    auto read =
        platform::ReadBoundedFile(platform::PathFromUtf8(path), history::kMaxBatchFileBytes);
    switch (read.problem) {
        case platform::FileProblem::None:
            return history::BatchFileText(read.bytes);
        case platform::FileProblem::NotRegular:
            return R::Fail("the batch file " + path + " is not a regular file");
        case platform::FileProblem::TooLarge:
            return R::Fail("the batch file " + path + " is larger than " +
                           std::to_string(history::kMaxBatchFileBytes / (1024 * 1024)) + " MB");
        case platform::FileProblem::Missing:
        case platform::FileProblem::Unreadable:
            break;
    }
    return R::Fail("cannot read the batch file " + path);
}

bool SleepFor(std::chrono::milliseconds pause) {
    std::this_thread::sleep_for(pause);
    return true;
}

// Alerts as lines on `err`, and to the webhook when one is given.
history::AlertDispatcher Alerts(const CliOptions& options, std::ostream& err) {
    return history::AlertDispatcher(
        {.dropBy = options.alertDrop, .webhook = options.alertWebhook.value_or("")},
        [&err](const std::string& line) { err << "jdrank-cli: " << PrintableText(line) << '\n'; });
}

}  // namespace

std::filesystem::path ProgramFolder() {
    return platform::ProgramFolder();
}

std::optional<std::string> HistoryFileFor(const CliOptions& options) {
    if (options.db)
        return *options.db;
    if (options.demo)
        return std::nullopt;
    const auto folder = ProgramFolder() / "data";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return platform::Utf8FromPath(folder / "history.sqlite");
}

bool RecordSearch(const CliOptions& options, const SearchResult& result, std::ostream& err) {
    const auto file = HistoryFileFor(options);
    if (!file)
        return true;
    auto store = history::HistoryStore::Open(*file);
    const history::RunRecord run = history::RunFromResult(result);
    auto recorded = store ? store->Record(run) : history::Result<std::int64_t>::Fail(store.error());
    if (!recorded) {
        err << "jdrank-cli: the search was not recorded: " << PrintableText(recorded.error())
            << '\n';
        return false;
    }
    Alerts(options, err).AfterRecorded(store.value(), run, recorded.value());
    return true;
}

int NextDemoRun(const CliOptions& options) {
    std::error_code error;
    if (!options.db || !std::filesystem::exists(platform::PathFromUtf8(*options.db), error))
        return 1;
    auto store = history::HistoryStore::Open(*options.db);
    const auto count = store ? store->RunCount() : history::Result<std::int64_t>::Fail("");
    return count ? static_cast<int>(count.value() % 1000000) + 1 : 1;
}

int PrintHistory(const CliOptions& options, std::ostream& out, std::ostream& err) {
    CliOptions reading = options;
    reading.demo = false;  // reading never depends on where searches went
    const std::string file = *HistoryFileFor(reading);
    std::error_code error;
    // Reading never creates the file: a mistyped name must not read as an empty history.
    if (!std::filesystem::exists(platform::PathFromUtf8(file), error)) {
        err << "jdrank-cli: there is no history file " << PrintableText(file) << '\n';
        return 1;
    }
    auto store = history::HistoryStore::Open(file);
    auto found =
        store
            ? store->Runs(
                  {.keyword = options.keywordGiven ? std::optional(options.keyword) : std::nullopt,
                   .shop = options.shopGiven ? std::optional(options.shop) : std::nullopt})
            : history::Result<std::vector<RunSummary>>::Fail(store.error());
    if (!found) {
        err << "jdrank-cli: " << PrintableText(found.error()) << '\n';
        return 1;
    }
    PrintRuns(found.value(), options.json, out);
    return 0;
}

int RunBatch(const CliOptions& options, const SearchRequest& base, const SearchFunction& search,
             std::ostream& out, std::ostream& err, const PauseFunction& pause) {
    const auto text = ReadBatchText(*options.batchFile);
    if (!text) {
        err << "jdrank-cli: " << PrintableText(text.error()) << '\n';
        return 2;
    }
    const auto pairs = history::ParseBatch(*text, PageCount(options.pages).value_or(kMinPages));
    if (!pairs || pairs->empty()) {
        err << "jdrank-cli: "
            << PrintableText(*options.batchFile + ": " +
                             (pairs ? "there is no keyword,shop line" : pairs.error()))
            << '\n';
        return 2;
    }
    std::optional<history::HistoryStore> store;
    bool allRecorded = true;
    if (const auto file = HistoryFileFor(options)) {
        auto opened = history::HistoryStore::Open(*file);
        if (opened)
            store.emplace(std::move(opened.value()));
        else
            err << "jdrank-cli: searches are not recorded: " << PrintableText(opened.error())
                << '\n';
        allRecorded = opened.ok();
    }
    history::AlertDispatcher alerts = Alerts(options, err);
    std::vector<RunSummary> runs;
    bool allComplete = true;
    const std::size_t count = pairs->size();
    for (std::size_t i = 0; i < count; ++i) {
        const history::WatchPair& pair = (*pairs)[i];
        const auto wait = i == 0 ? std::chrono::milliseconds(0)
                                 : JitteredPause(std::chrono::milliseconds(
                                       static_cast<long long>(options.pauseSeconds * 1000)));
        // A Ctrl-C in the pause, or one that came after the last search had ended, ends the
        // batch as it would during a search.
        if (!(pause ? pause(wait) : SleepFor(wait))) {
            err << "jdrank-cli: the batch was stopped after pair " << i << "/" << count << '\n';
            allComplete = false;
            break;
        }
        err << "第 " << i + 1 << "/" << count << " 组: " << PrintableText(pair.keyword) << " / "
            << PrintableText(pair.shop) << '\n';
        SearchRequest request = base;
        request.keyword = pair.keyword;
        request.wantedShop = pair.shop;
        request.pages = pair.pages;
        const SearchResult result = search(request);
        const history::RunRecord run = history::RunFromResult(result);
        allComplete = allComplete && run.complete;
        runs.push_back(history::SummaryOf(run));
        if (store) {
            auto watched = store->Watch(pair);
            auto recorded =
                watched ? store->Record(run) : history::Result<std::int64_t>::Fail(watched.error());
            if (!recorded)
                err << "jdrank-cli: the search was not recorded: "
                    << PrintableText(recorded.error()) << '\n';
            else
                alerts.AfterRecorded(*store, run, recorded.value());
            allRecorded = allRecorded && recorded.ok();
        }
        if (result.stopped) {
            err << "jdrank-cli: the batch was stopped after pair " << i + 1 << "/" << count << '\n';
            allComplete = false;
            break;
        }
    }
    PrintRuns(runs, options.json, out);
    if (!allRecorded)
        return 1;
    return allComplete ? 0 : 3;
}

}  // namespace jdrank::cli
