#include "cli_run.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "cli_history.h"
#include "cli_options.h"
#include "cli_report.h"
#include "cli_text.h"
#include "demosite/demo_faults.h"
#include "demosite/demo_site.h"
#include "platform/process/process.h"
#include "platform/text/utf8_path.h"
#include "search/rank_search.h"
#include "search/row_cells.h"
#include "search/text_number.h"
#include "site_choice.h"
#include "tools/price_filter.h"
#include "tools/save_results.h"
#include "web/cookie_file.h"

#ifndef JDRANK_VERSION
#define JDRANK_VERSION "unknown"
#endif

namespace jdrank::cli {

namespace {

constexpr auto kProgressInterval = std::chrono::milliseconds(200);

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

// Keeps the hits priced within the given bounds (both inclusive); a missing bound is open.
void FilterHits(std::vector<HitRow>& hits, const CliOptions& options) {
    if (!options.priceMin && !options.priceMax)
        return;
    KeepHitsInPriceRange(hits, options.priceMin.value_or(-std::numeric_limits<double>::infinity()),
                         options.priceMax.value_or(std::numeric_limits<double>::infinity()));
}

// Passes the engine's status texts on to the printer.
class StatusListener : public SearchListener {
  public:
    explicit StatusListener(StatusPrinter& printer) : printer_(printer) {}
    void OnStatus(const std::string& text) override { printer_.Status(text); }

  private:
    StatusPrinter& printer_;
};

// Runs the search to its end, lookups included; Ctrl-C stops it with the partial result. The
// searches of one run share `shops`, so a batch looks up each product's shop once.
// The price filter applies after the run has been recorded, which keeps every hit.
SearchResult Search(const SearchRequest& request, StatusPrinter& printer,
                    const std::shared_ptr<ShopCache>& shops) {
    StatusListener listener(printer);
    RankSearch engine(&listener, shops);
    const platform::InterruptWatch interrupt;
    engine.Start(request);
    while (!engine.WaitDone(kProgressInterval)) {
        if (interrupt.Interrupted())
            engine.Cancel();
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
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return Fail(err, error->message + "\n(see jdrank-cli --help)", 2);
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

    std::unique_ptr<demo::DemoSite> site;
    // The demo site serves every markup the real site has used, mixed.
    const auto hosts = ChooseHosts({options.demo, options.searchHost, options.itemHost},
                                   demo::DemoMarkup::Mixed, site);
    if (!hosts)
        return Fail(err, "the demo site could not be started", 1);
    if (site && options.demoFault)
        site->SetFault(*demo::FaultNamed(*options.demoFault));

    SearchRequest request{.keyword = options.keyword,
                          .wantedShop = options.shop,
                          .pages = PageCount(options.pages).value_or(0),
                          .stopOnHit = options.stopOnHit,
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
    if (options.batchFile)
        return RunBatch(
            options, request,
            [&](const SearchRequest& pair) { return Search(pair, printer, shops); }, out, err);
    SearchResult result = Search(request, printer, shops);
    RecordSearch(options, result, err);
    FilterHits(result.hits, options);
    const bool saved =
        !options.saveFile ||
        WriteResultsFile(platform::PathFromUtf8(*options.saveFile), ResultsText(result.hits));
    if (options.json) {
        out << JsonReport(options, result) << '\n';
    } else {
        for (const std::string& line : ReportLines(result))
            out << PrintableText(line) << '\n';
    }
    out.flush();
    if (!saved)
        return Fail(err, std::string(kSaveFailed) + ": " + *options.saveFile, 1);
    return result.complete ? 0 : 3;
}

}  // namespace jdrank::cli
