#include "cli_history.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <system_error>
#include <thread>

#include "history/batch_file.h"
#include "history/csv.h"
#include "history/history_csv.h"
#include "history/history_store.h"
#include "history/iso_time.h"
#include "history/run_from_result.h"
#include "history/run_summary.h"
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
            out << history::CsvJoin(history::HistoryFields(run)) << '\n';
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
    out << array.dump() << '\n';
}

std::optional<std::string> ReadText(const std::string& path) {
    std::ifstream file(platform::PathFromUtf8(path), std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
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

void RecordSearch(const CliOptions& options, const SearchResult& result, std::ostream& err) {
    const auto file = HistoryFileFor(options);
    if (!file)
        return;
    auto store = history::HistoryStore::Open(*file);
    auto recorded = store ? store->Record(history::RunFromResult(result))
                          : history::Result<std::int64_t>::Fail(store.error());
    if (!recorded)
        err << "jdrank-cli: the search was not recorded: " << recorded.error() << '\n';
}

int PrintHistory(const CliOptions& options, std::ostream& out, std::ostream& err) {
    CliOptions reading = options;
    reading.demo = false;  // reading never depends on where searches went
    const std::string file = *HistoryFileFor(reading);
    std::vector<RunSummary> runs;
    std::error_code error;
    // A history file that does not exist yet holds no runs; reading does not create it.
    if (std::filesystem::exists(platform::PathFromUtf8(file), error)) {
        auto store = history::HistoryStore::Open(file);
        auto found =
            store ? store->Runs(
                        {.keyword =
                             options.keywordGiven ? std::optional(options.keyword) : std::nullopt,
                         .shop = options.shopGiven ? std::optional(options.shop) : std::nullopt})
                  : history::Result<std::vector<RunSummary>>::Fail(store.error());
        if (!found) {
            err << "jdrank-cli: " << found.error() << '\n';
            return 1;
        }
        runs = std::move(found.value());
    }
    PrintRuns(runs, options.json, out);
    return 0;
}

int RunBatch(const CliOptions& options, const SearchRequest& base, const SearchFunction& search,
             std::ostream& out, std::ostream& err) {
    const auto text = ReadText(*options.batchFile);
    if (!text) {
        err << "jdrank-cli: cannot read the batch file " << *options.batchFile << '\n';
        return 2;
    }
    const auto pairs = history::ParseBatch(*text, PageCount(options.pages).value_or(kMinPages));
    if (!pairs) {
        err << "jdrank-cli: " << *options.batchFile << ": " << pairs.error() << '\n';
        return 2;
    }
    std::optional<history::HistoryStore> store;
    if (const auto file = HistoryFileFor(options)) {
        auto opened = history::HistoryStore::Open(*file);
        if (opened)
            store.emplace(std::move(opened.value()));
        else
            err << "jdrank-cli: searches are not recorded: " << opened.error() << '\n';
    }
    std::vector<RunSummary> runs;
    bool allComplete = true;
    const std::size_t count = pairs->size();
    for (std::size_t i = 0; i < count; ++i) {
        const history::WatchPair& pair = (*pairs)[i];
        if (i > 0)
            std::this_thread::sleep_for(JitteredPause(
                std::chrono::milliseconds(static_cast<long long>(options.pauseSeconds * 1000))));
        err << "第 " << i + 1 << "/" << count << " 组: " << pair.keyword << " / " << pair.shop
            << '\n';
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
                err << "jdrank-cli: the search was not recorded: " << recorded.error() << '\n';
        }
        if (result.stopped) {
            err << "jdrank-cli: the batch was stopped after pair " << i + 1 << "/" << count << '\n';
            allComplete = false;
            break;
        }
    }
    PrintRuns(runs, options.json, out);
    return allComplete ? 0 : 3;
}

}  // namespace jdrank::cli
