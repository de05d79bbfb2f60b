#include "cli_run.h"

#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "cli_history.h"
#include "cli_options.h"
#include "cli_report.h"
#include "demosite/demo_site.h"
#include "search/rank_search.h"
#include "search/text_number.h"
#include "site_choice.h"
#include "tools/price_filter.h"
#include "tools/save_results.h"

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
        err_ << text << '\n' << std::flush;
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

SearchRequest RequestFor(const CliOptions& options, const SiteHosts& hosts) {
    return {.keyword = options.keyword,
            .wantedShop = options.shop,
            .pages = TextToCount(options.pages),
            .stopOnHit = options.stopOnHit,
            .hosts = hosts};
}

// Runs the search the options describe to its end, lookups included.
SearchResult Search(const CliOptions& options, const SiteHosts& hosts, StatusPrinter& printer) {
    StatusListener listener(printer);
    RankSearch engine(&listener);
    engine.Start(RequestFor(options, hosts));
    while (!engine.WaitLookupsDone(kProgressInterval))
        printer.Progress(engine.CurrentProgress());
    printer.Done();
    SearchResult result = engine.Result();
    FilterHits(result.hits, options);
    return result;
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errIsTerminal) {
    const auto parsed = ParseCliOptions(args);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        err << "jdrank-cli: " << error->message << "\n(see jdrank-cli --help)\n";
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

    std::unique_ptr<demo::DemoSite> site;
    // The demo site serves every markup the real site has used, mixed product by product.
    const auto hosts = ChooseHosts({options.demo, options.searchHost, options.itemHost},
                                   demo::DemoMarkup::Mixed, site);
    if (!hosts) {
        err << "jdrank-cli: the demo site could not be started\n";
        return 1;
    }

    StatusPrinter printer(err, errIsTerminal);
    if (options.batchFile)
        return RunBatch(
            options, [&](const CliOptions& pair) { return Search(pair, *hosts, printer); }, out,
            err);
    const SearchResult result = Search(options, *hosts, printer);
    RecordSearch(options, result, err);
    const bool saved =
        !options.saveFile || WriteResultsFile(*options.saveFile, ResultsText(result.hits));
    if (options.json) {
        out << JsonReport(options, result) << '\n';
    } else {
        for (const std::string& line : result.log)
            out << line << '\n';
    }
    out.flush();
    if (!saved) {
        err << "jdrank-cli: " << kSaveFailed << ": " << *options.saveFile << '\n';
        return 1;
    }
    return 0;
}

}  // namespace jdrank::cli
