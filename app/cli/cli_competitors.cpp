/*
 * Implements --competitors: it checks for --keyword, finds the history file with demo turned off,
 * and loads the shop table for the filtered runs. It loads only when the file exists or is a
 * server address, and opens it read-only. The table is written as CSV or as one JSON object.
 * Number and NumberJson turn an absent rank into an empty CSV cell or a JSON null. A history that
 * does not exist yet gives an empty table and a warning on `err`, but still exits with 0.
 */
#include "cli_competitors.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <system_error>

#include "cli_history.h"
#include "history/competitors.h"
#include "history/csv.h"
#include "history/iso_time.h"
#include "history/store_factory.h"
#include "platform/text/printable_text.h"

namespace jdrank::cli {

namespace {

using history::CompetitorRow;
using history::CompetitorTable;

// An absent rank becomes an empty field rather than 0, e.g. nullopt gives "" and 7 gives "7".
std::string Number(const std::optional<int>& value) {
    return value ? std::to_string(*value) : std::string();
}

// Null keeps a missing rank apart from any real rank in the JSON output.
nlohmann::ordered_json NumberJson(const std::optional<int>& value) {
    return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

// The header comes first, then one line per row in table order; the wanted shop's name gets a "*"
// prefix, so a wanted "A" prints as "*A".
void PrintCsv(const CompetitorTable& table, std::ostream& out) {
    out << kCompetitorsHeader << '\n';
    for (const CompetitorRow& row : table.rows) {
        out << PrintableText(history::CsvJoin(
                   {(row.wanted ? "*" : "") + row.shop, row.shopId, Number(row.bestRank),
                    Number(row.bestOrganicRank), std::to_string(row.page1),
                    std::to_string(row.products), std::to_string(row.ads), row.change}))
            << '\n';
    }
}

// A table without that run gives null, and an empty region is written as null rather than "".
nlohmann::ordered_json RunJson(const std::optional<history::RunSummary>& run) {
    if (!run)
        return nullptr;
    return {{"time", history::IsoTime(run->startedAt)},
            {"shop", run->shop},
            {"pages", run->pagesAsked},
            {"region", run->region.empty() ? nlohmann::ordered_json(nullptr)
                                           : nlohmann::ordered_json(run->region)}};
}

// Unlike the CSV, the wanted shop keeps its plain name here and is marked by the boolean "wanted"
// field.
void PrintJson(const std::string& keyword, const CompetitorTable& table, std::ostream& out) {
    auto shops = nlohmann::ordered_json::array();
    for (const CompetitorRow& row : table.rows) {
        shops.push_back({{"shop", row.shop},
                         {"shopId", row.shopId},
                         {"bestRank", NumberJson(row.bestRank)},
                         {"bestOrganicRank", NumberJson(row.bestOrganicRank)},
                         {"page1", row.page1},
                         {"products", row.products},
                         {"ads", row.ads},
                         {"change", row.change},
                         {"wanted", row.wanted}});
    }
    const nlohmann::ordered_json document = {{"keyword", keyword},
                                             {"run", RunJson(table.run)},
                                             {"previous", RunJson(table.previous)},
                                             {"shops", shops}};
    out << JsonPrintable(document.dump()) << '\n';
}

}  // namespace

int PrintCompetitors(const CliOptions& options, std::ostream& out, std::ostream& err) {
    // Exit status 2 marks a usage error, as in the parser's messages.
    if (!options.keywordGiven) {
        err << "jdrank-cli: --competitors 需要 --keyword\n";
        return 2;
    }
    // Clearing demo matters because HistoryFileFor gives no file only for a demo search without
    // --db, so the dereference below always has a value.
    CliOptions reading = options;
    reading.demo = false;
    const std::string file = *HistoryFileFor(reading);
    CompetitorTable table;
    // The error_code overload of exists does not throw; a failed check counts as a missing file,
    // which leaves the table empty.
    std::error_code error;
    // A history file that does not exist yet holds no runs; reading does not create it.
    if (history::IsServerAddress(file) || std::filesystem::exists(file, error)) {
        // Only reading: a history file is opened read-only, so a file the user may only read is
        // read.
        auto store = history::OpenStore(file, {.readOnly = true});
        // A store that failed to open is turned into a failed load, so one error path reports both
        // cases with exit status 1.
        auto loaded = store ? history::LoadCompetitors(*store.value(), RunFilterOf(options))
                            : history::Result<CompetitorTable>::Fail(store.error());
        if (!loaded) {
            err << "jdrank-cli: " << PrintableText(loaded.error()) << '\n';
            return 1;
        }
        table = std::move(loaded.value());
    }
    // A keyword with no complete run is only a warning: the empty table is still printed and the
    // status stays 0.
    if (!table.run)
        err << "jdrank-cli: 还没有记录 " << PrintableText(options.keyword) << " 的完整搜索\n";
    if (options.json)
        PrintJson(options.keyword, table, out);
    else
        PrintCsv(table, out);
    return 0;
}

}  // namespace jdrank::cli
