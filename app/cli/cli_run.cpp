#include "cli_run.h"

#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "cli_competitors.h"
#include "cli_history.h"
#include "cli_interrupt.h"
#include "cli_options.h"
#include "cli_report.h"
#include "cli_source.h"
#include "cli_text.h"
#include "demosite/demo_faults.h"
#include "demosite/demo_site.h"
#include "platform/process/process.h"
#include "platform/text/utf8_path.h"
#include "search/rank_search.h"
#include "search/row_cells.h"
#include "search/text_number.h"
#include "site_choice.h"
#include "tools/save_results.h"
#include "web/cookie_file.h"

#ifndef JDRANK_VERSION
#define JDRANK_VERSION "unknown"
#endif

namespace jdrank::cli {

namespace {

// How often the progress line is redrawn and a Ctrl-C is looked for.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);

// Writes the status texts and, on a terminal, a progress line that each status text replaces.
class StatusPrinter {
  public:
    StatusPrinter(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

    void Status(const std::string& text) {
        std::lock_guard lock(mutex_);
        ClearProgress();
        err_ << PrintableText(text) << '\n' << std::flush;
    }

    void Progress(const RankSearch::Progress& progress) {
        if (!terminal_)
            return;
        std::lock_guard lock(mutex_);
        err_ << "\r\x1b[K已扫描 " << progress.pagesScanned << " 页, 店铺查询 "
             << progress.lookupsFinished << "/" << progress.lookupsPosted << std::flush;
        progressShown_ = true;
    }

    void Done() {
        std::lock_guard lock(mutex_);
        ClearProgress();
    }

  private:
    void ClearProgress() {
        if (progressShown_)
            err_ << "\r\x1b[K";
        progressShown_ = false;
    }

    std::ostream& err_;
    const bool terminal_;
    std::mutex mutex_;
    bool progressShown_ = false;
};

// Keeps the hits in the request's price range, the ones its summary counts.
void FilterHits(SearchResult& result) {
    const PriceRange& range = result.request.priceRange;
    std::erase_if(result.hits, [&](const HitRow& hit) { return !range.Contains(hit.price); });
}

// Passes the engine's status texts on to the printer.
class StatusListener : public SearchListener {
  public:
    explicit StatusListener(StatusPrinter& printer) : printer_(printer) {}
    void OnStatus(const std::string& text) override { printer_.Status(text); }

  private:
    StatusPrinter& printer_;
};

// Runs the search to its end, lookups included; Ctrl-C (now or before) stops it with the
// partial result. The searches of one run share `shops`, so a batch looks up each product's shop
// once. The price filter applies after the run has been recorded, which keeps every hit.
SearchResult Search(const SearchRequest& request, StatusPrinter& printer,
                    const std::shared_ptr<ShopCache>& shops, const PageSourceFactory& sources,
                    const InterruptWatch& interrupt) {
    StatusListener listener(printer);
    RankSearch engine(&listener, shops, sources);
    engine.Start(request);
    bool stopping = false;
    while (!engine.WaitDone(kProgressInterval)) {
        if (interrupt.Interrupted() && !stopping) {
            stopping = true;
            printer.Status("正在停止...");
            engine.Cancel();
        }
        printer.Progress(engine.CurrentProgress());
    }
    printer.Done();
    return engine.Result();
}

// The hit report lines in rank order, then the summary line.
std::vector<std::string> ReportLines(const SearchResult& result) {
    std::vector<std::string> lines;
    for (const HitRow& hit : result.hits) {
        const ItemRow& item = result.items.at(static_cast<std::size_t>(hit.rank - 1));
        lines.push_back(HitReportLine(item, result.request.wantedShop));
    }
    lines.push_back(result.summary);
    return lines;
}

int Fail(std::ostream& err, const std::string& message, int status) {
    err << "jdrank-cli: " << PrintableText(message) << '\n';
    return status;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errIsTerminal) {
    const auto parsed = ParseCliOptions(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        err << "jdrank-cli: " << PrintableText(error->message) << "\n(see jdrank-cli --help)\n";
        return 2;
    }
    const CliOptions& options = std::get<CliOptions>(parsed);
    if (options.help) {
        out << UsageText();
        return 0;
    }
    if (options.version) {
        out << "jdrank-cli " << JDRANK_VERSION << '\n';
        return 0;
    }
    if (options.history)
        return PrintHistory(options, out, err);
    if (options.competitors)
        return PrintCompetitors(options, out, err);

    const auto chosen = ChooseSource(options);
    if (const auto* error = std::get_if<std::string>(&chosen))
        return Fail(err, *error, 2);
    const SourceChoice& source = std::get<SourceChoice>(chosen);

    std::unique_ptr<demo::DemoSite> site;
    // The demo site serves every markup the real site has used over plain HTTP, mixed; to a
    // browser it serves today's script-built search.
    const auto hosts =
        ChooseHosts({options.demo, options.searchHost, options.itemHost},
                    source.browser ? demo::DemoMarkup::ScriptBuilt : demo::DemoMarkup::Mixed, site);
    if (!hosts)
        return Fail(err, "the demo site could not be started", 1);
    if (site && options.demoFault)
        site->SetFault(*demo::FaultNamed(*options.demoFault));
    if (site)
        site->MoveRanks(0, NextDemoRun(options));  // ranks move from one demo run to the next
    const InterruptWatch interrupt;
    if (options.login)
        return RunLogin(*source.browser, *hosts, err, [&] { return interrupt.Interrupted(); });

    SearchRequest request{.keyword = options.keyword,
                          .wantedShop = options.shop,
                          .pages = PageCount(options.pages).value_or(0),
                          .stopOnHit = options.stopOnHit,
                          .priceRange = {options.priceMin, options.priceMax},
                          .hosts = *hosts};
    if (options.timeoutSeconds)
        request.timeout =
            std::chrono::milliseconds(static_cast<long long>(*options.timeoutSeconds * 1000));
    if (options.cookieFile) {
        const auto bytes = ReadCookieFileBytes(platform::PathFromUtf8(*options.cookieFile));
        if (!bytes)
            return Fail(err, "cannot read the cookie file " + *options.cookieFile, 2);
        request.cookies = ParseCookieFile(*bytes, {hosts->searchHost, hosts->itemHost});
        if (!request.cookies)
            return Fail(err, "no cookie for the site in " + *options.cookieFile, 2);
    }

    StatusPrinter printer(err, errIsTerminal);
    const auto shops = std::make_shared<ShopCache>();
    if (options.batchFile) {
        SearchRequest base = request;
        base.priceRange = {};  // a batch reports every hit
        return RunBatch(
            options, base,
            [&](const SearchRequest& pair) {
                return Search(pair, printer, shops, source.factory, interrupt);
            },
            out, err, [&](std::chrono::milliseconds pause) { return !interrupt.WaitFor(pause); });
    }
    SearchResult result = Search(request, printer, shops, source.factory, interrupt);
    const bool recorded = RecordSearch(options, result, err);
    FilterHits(result);
    const bool saved =
        !options.saveFile ||
        WriteResultsFile(platform::PathFromUtf8(*options.saveFile), ResultsText(result.hits));
    if (options.json) {
        out << JsonPrintable(JsonReport(options, result)) << '\n';
    } else {
        for (const std::string& line : ReportLines(result))
            out << PrintableText(line) << '\n';
    }
    out.flush();
    if (!saved)
        return Fail(err, std::string(kSaveFailed) + ": " + *options.saveFile, 1);
    if (!recorded)
        return 1;  // RecordSearch has said why
    return result.complete ? 0 : 3;
}

}  // namespace jdrank::cli
