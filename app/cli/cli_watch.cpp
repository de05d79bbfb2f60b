/*
 * Carries out the four watch-list commands: importing a batch file, printing the list, removing
 * one pair and storing the repeat hours. Each one opens its store through WatchStore, so it works
 * on the list of --db or the usual history file even under --demo. Each reports a failure through
 * Fail, which prints a printable line on `err` and hands back the exit status. Import and print
 * share the batch-file format: the printed CSV starts with the header ParseBatch skips, so the
 * printed list can be imported again.
 */
#include "cli_watch.h"

#include <nlohmann/json.hpp>
#include <ostream>

#include "cli_history.h"
#include "history/batch_file.h"
#include "history/csv.h"
#include "history/pair_runs.h"
#include "history/store_factory.h"
#include "platform/text/printable_text.h"
#include "search/pair_text.h"
#include "search/search_request.h"
#include "search/text_number.h"

namespace jdrank::cli {

namespace {

// The store the watch list lives in: --db, or the usual history file (never nothing: the demo
// does not change where the list is).
history::Result<std::unique_ptr<history::Store>> WatchStore(const CliOptions& options) {
    // A copy with demo cleared, so HistoryFileFor picks the same file it would without --demo; the
    // caller's options stay as they are.
    CliOptions reading = options;
    reading.demo = false;
    return history::OpenStore(*HistoryFileFor(reading));
}

// The message goes through PrintableText, so text taken from a file or the store cannot send
// control characters to the terminal. The status is returned so callers can write `return
// Fail(...)`; with status 0 the call only reports.
int Fail(std::ostream& err, const std::string& message, int status) {
    err << "jdrank-cli: " << PrintableText(message) << '\n';
    return status;
}

}  // namespace

int ImportWatchList(const CliOptions& options, std::ostream& out, std::ostream& err) {
    // An unreadable --watch-import file counts as a bad file, status 2.
    const auto text = ReadBatchText(*options.watchImport);
    if (!text)
        return Fail(err, text.error(), 2);
    // PageCount's value for --pages goes to ParseBatch with the file's text, and kMinPages is used
    // when it gives none.
    const auto lines = history::ParseBatch(*text, PageCount(options.pages).value_or(kMinPages));
    if (!lines)
        return Fail(err, *options.watchImport + ": " + lines.error(), 2);
    // A refused line is named and skipped; the other lines are added.
    for (const std::string& refused : lines->refused)
        Fail(err, *options.watchImport + ": " + refused, 0);
    // The store is opened only after the whole file has parsed, so a file that fails to parse
    // changes nothing.
    auto store = WatchStore(options);
    if (!store)
        return Fail(err, store.error(), 1);
    int added = 0;
    int listed = 0;
    // A store failure stops the loop at once: the pairs before it stay added and no counts are
    // printed.
    for (const history::WatchPair& pair : lines->pairs) {
        const auto done = store.value()->AddWatch(pair);
        if (!done)
            return Fail(err, done.error(), 1);
        // AddWatch's value picks the counter: true for a newly added pair, false for one already
        // listed. For example, 5 pairs of which 2 were present print 3 and 2.
        ++(done.value() ? added : listed);
    }
    out << "已加入监控列表 " << added << " 组，已在列表中 " << listed << " 组\n";
    // Status 3 when any line was refused, even though the other lines were added.
    return lines->refused.empty() ? 0 : 3;
}

int PrintWatchList(const CliOptions& options, std::ostream& out, std::ostream& err) {
    auto store = WatchStore(options);
    if (!store)
        return Fail(err, store.error(), 1);
    const auto list = store.value()->WatchList();
    if (!list)
        return Fail(err, list.error(), 1);
    // --json prints all six fields of each pair on one line; ordered_json keeps the keys in the
    // order written here.
    if (options.json) {
        auto array = nlohmann::ordered_json::array();
        for (const history::WatchEntry& entry : *list)
            array.push_back({{"keyword", entry.pair.keyword},
                             {"shop", entry.pair.shop},
                             {"pages", entry.pair.pages},
                             {"region", entry.pair.region},
                             {"shopId", entry.pair.shopId},
                             {"sku", entry.pair.sku}});
        // dump(-1) is compact, ensure_ascii false keeps Chinese text as it is, and replace turns
        // invalid UTF-8 into U+FFFD instead of throwing.
        out << JsonPrintable(
                   array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace))
            << '\n';
        return 0;
    }
    // The header ParseBatch skips: the list reads back as a batch file.
    out << "关键字,店铺,页数,配送地区,店铺ID,SKU\n";
    for (const history::WatchEntry& entry : *list) {
        const history::WatchPair& pair = entry.pair;
        // CsvJoin joins the six fields in the header's order, and PrintableText is applied to the
        // joined row.
        out << PrintableText(history::CsvJoin({pair.keyword, pair.shop, std::to_string(pair.pages),
                                               pair.region, pair.shopId, pair.sku}))
            << '\n';
    }
    return 0;
}

int RemoveWatched(const CliOptions& options, std::ostream& out, std::ostream& err) {
    // The argument is read as CSV so that a keyword or shop holding a comma can be quoted.
    // Anything but one record of exactly two fields is refused with status 2, for example "a,b,c".
    const auto records = history::ParseCsv(*options.watchRemove);
    if (!records || records->size() != 1 || records->front().fields.size() != 2)
        return Fail(err, "--watch-remove 需要 \"关键字,店铺\"：" + *options.watchRemove, 2);
    const std::string& keyword = records->front().fields[0];
    const std::string& shop = records->front().fields[1];
    // A pair watched with its own region, shop id or SKU is named with --region, --shop-id, --sku.
    const history::WatchPair wanted{.keyword = keyword,
                                    .shop = shop,
                                    .region = TrimmedPairText(options.region),
                                    .shopId = TrimmedPairText(options.shopId),
                                    .sku = TrimmedPairText(options.sku)};
    auto store = WatchStore(options);
    if (!store)
        return Fail(err, store.error(), 1);
    const auto list = store.value()->WatchList();
    if (!list)
        return Fail(err, list.error(), 1);
    // Only the first entry SamePair matches is removed, and the message names only its keyword and
    // shop.
    for (const history::WatchEntry& entry : *list) {
        if (!history::SamePair(entry.pair, wanted))
            continue;
        if (const auto removed = store.value()->Unwatch(entry.id); !removed)
            return Fail(err, removed.error(), 1);
        out << "已从监控列表删除：" << PrintableText(keyword + " / " + shop) << '\n';
        return 0;
    }
    // No listed pair matched: status 1, the same as a store failure.
    return Fail(err, "监控列表中没有 " + keyword + " / " + shop, 1);
}

int SetRepeatHours(const CliOptions& options, std::ostream& out, std::ostream& err) {
    auto store = WatchStore(options);
    if (!store)
        return Fail(err, store.error(), 1);
    // The hours are stored as decimal text under kRepeatHoursSetting in the store itself, where
    // every worker of that store reads it.
    const auto set = store.value()->SetSetting(history::kRepeatHoursSetting,
                                               std::to_string(*options.repeatHours));
    if (!set)
        return Fail(err, set.error(), 1);
    // For 0 the message says each pair runs only once; any other value says how long after its
    // last run a pair falls due again.
    if (*options.repeatHours == 0)
        out << "已设置：每个组合只运行一次\n";
    else
        out << "已设置：组合上次运行 " << *options.repeatHours << " 小时后再次到期\n";
    return 0;
}

}  // namespace jdrank::cli
