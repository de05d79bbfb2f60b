#include "cli_run.h"

#include <memory>
#include <mutex>
#include <ostream>
#include <vector>

#include "browser/cool_down.h"
#include "cli_competitors.h"
#include "cli_history.h"
#include "cli_interrupt.h"
#include "cli_options.h"
#include "cli_report.h"
#include "cli_source.h"
#include "cli_watch.h"
#include "cli_worker.h"
#include "demosite/demo_faults.h"
#include "demosite/demo_site.h"
#include "platform/text/printable_text.h"
#include "platform/text/utf8_path.h"
#include "search/rank_search.h"
#include "search/search_summary.h"
#include "site_choice.h"
#include "tools/save_results.h"
#include "workflow/batch_run.h"
#include "workflow/data_folder.h"
#include "workflow/search_inputs.h"

#ifndef JDRANK_VERSION
#define JDRANK_VERSION "unknown"
#endif

namespace jdrank::cli {

namespace {

// Writes the status texts and, on a terminal, a progress line that each status text replaces.
class StatusPrinter {
  public:
    StatusPrinter(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}

    void Status(const std::string& text) {
        std::lock_guard lock(mutex_);
        ClearProgress();
        err_ << PrintableText(text) << '\n' << std::flush;
    }

    void Progress(const SearchProgress& progress) {
        std::lock_guard lock(mutex_);
        if (!terminal_ || done_)
            return;
        err_ << "\r\x1b[K已扫描 " << progress.pagesScanned << " 页, 店铺查询 "
             << progress.lookupsFinished << "/" << progress.lookupsPosted << std::flush;
        progressShown_ = true;
    }

    // A search starts (progress is drawn) or has ended (its line is gone for good).
    void SetDone(bool done) {
        std::lock_guard lock(mutex_);
        done_ = done;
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
    bool done_ = false;
};

// Keeps the hits in the request's price range, the ones its summary counts.
void FilterHits(SearchResult& result) {
    const PriceRange& range = result.request.priceRange;
    std::erase_if(result.hits, [&](const HitRow& hit) { return !range.Contains(hit.price); });
}

// Passes the engine's status texts and progress on to the printer.
class StatusListener : public SearchListener {
  public:
    explicit StatusListener(StatusPrinter& printer) : printer_(printer) {}
    void OnStarted(const SearchRequest&) override { printer_.SetDone(false); }
    void OnStatus(const std::string& text) override { printer_.Status(text); }
    void OnProgress(const SearchProgress& progress) override { printer_.Progress(progress); }
    void OnFinished(const SearchResult&) override { printer_.SetDone(true); }

  private:
    StatusPrinter& printer_;
};

// The searches of one run, on one engine: a batch's searches share its shop cache, so each
// product's shop is looked up once. A Ctrl-C stops the running search with its partial result,
// and no search starts after one.
class CliSearches {
  public:
    CliSearches(StatusPrinter& printer, PageSourceFactory sources)
        : listener_(printer), engine_(&listener_, nullptr, std::move(sources)) {}

    // Starts the search; a Ctrl-C that came before or comes as it starts stops it.
    bool Start(const SearchRequest& request, const InterruptWatch& interrupt) {
        if (!engine_.Start(request))
            return false;
        if (interrupt.Interrupted())
            engine_.Cancel();
        return true;
    }
    // Waits for the search's end, its lookups included.
    SearchResult Finish() {
        engine_.WaitDone();
        return engine_.Result();
    }
    void Stop() { engine_.Cancel(); }

  private:
    StatusListener listener_;
    RankSearch engine_;
};

// The option a field of the search comes from, as the user gave it.
std::string OptionText(workflow::InputField field, const CliOptions& options) {
    switch (field) {
        case workflow::InputField::Keyword:
            return "--keyword " + options.keyword;
        case workflow::InputField::WantedShop:
            return "--shop " + options.shop;
        case workflow::InputField::ShopId:
            return "--shop-id " + options.shopId;
        case workflow::InputField::Sku:
            return "--sku " + options.sku;
        case workflow::InputField::Pages:
            return "--pages " + options.pages;
        case workflow::InputField::Prices:
            return "--price-min " + options.priceMin + " --price-max " + options.priceMax;
        case workflow::InputField::Timeout:
            return "--timeout " + options.timeoutSeconds;
        case workflow::InputField::Region:
            return "--region " + options.region;
        case workflow::InputField::Pace:
            return "--pace " + options.paceSeconds;
        case workflow::InputField::CookieFile:
            return "--cookie-file " + options.cookieFile.value_or("");
    }
    return {};
}

workflow::SearchInputs InputsOf(const CliOptions& options, const SiteHosts& hosts) {
    return {.keyword = options.keyword,
            .wantedShop = options.shop,
            .shopId = options.shopId,
            .sku = options.sku,
            .pages = options.pages,
            .stopOnHit = options.stopOnHit,
            .priceLow = options.priceMin,
            .priceHigh = options.priceMax,
            .timeoutSeconds = options.timeoutSeconds,
            .cookieFile = options.cookieFile.value_or(""),
            .hosts = hosts,
            .region = options.region,
            .pace = options.paceSeconds};
}

int Fail(std::ostream& err, const std::string& message, int status) {
    err << "jdrank-cli: " << PrintableText(message) << '\n';
    return status;
}

int UsageFailure(std::ostream& err, const std::string& message) {
    err << "jdrank-cli: " << PrintableText(message) << "\n(参见 jdrank-cli --help)\n";
    return 2;
}

// Prints the finished search: the JSON document, or its hit report lines and summary line.
void PrintResult(const CliOptions& options, const SearchResult& result, std::ostream& out) {
    if (options.json) {
        out << JsonPrintable(JsonReport(result)) << '\n';
    } else {
        for (const std::string& line : HitReportLines(result))
            out << PrintableText(line) << '\n';
        out << PrintableText(result.summary) << '\n';
    }
    out.flush();
}

}  // namespace

int RunCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool errIsTerminal) {
    const auto parsed = ParseCliOptions(args);
    if (const auto* error = std::get_if<UsageError>(&parsed))
        return UsageFailure(err, error->message);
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
    if (options.watchImport)
        return ImportWatchList(options, out, err);
    if (options.watchList)
        return PrintWatchList(options, out, err);
    if (options.watchRemove)
        return RemoveWatched(options, out, err);
    if (options.repeatHours)
        return SetRepeatHours(options, out, err);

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
        return Fail(err, "无法启动演示网站", 1);
    if (site && options.demoFault)
        site->SetFault(*demo::FaultNamed(*options.demoFault));
    if (site)  // ranks move from one demo run to the next
        site->MoveRanks(0, workflow::NextDemoRun(HistoryFileFor(options)));
    if (options.login) {
        const InterruptWatch interrupt;
        return RunLogin(*source.browser, *hosts, err, [&] { return interrupt.Interrupted(); });
    }

    const auto built = workflow::BuildSearchRequest(InputsOf(options, *hosts));
    if (const auto* problem = std::get_if<workflow::InputProblem>(&built))
        return UsageFailure(
            err, std::string(problem->message) + " (" + OptionText(problem->field, options) + ")");
    const SearchRequest& request = std::get<SearchRequest>(built);

    StatusPrinter printer(err, errIsTerminal);
    CliSearches searches(printer, source.factory);
    workflow::BatchRun batch;
    // Declared last, so it ends first: its handler stops what is declared above.
    const InterruptWatch interrupt([&] {
        printer.Status("正在停止...");
        batch.Cancel();
        searches.Stop();
    });
    const auto search = [&](const SearchRequest& one) {
        searches.Start(one, interrupt);
        return searches.Finish();
    };
    if (options.worker) {
        SearchRequest base = request;
        base.priceRange = {};  // a worker records every hit
        const auto restingUntil = [&]() -> std::optional<browser::SystemTime> {
            const auto& browser = source.browser;
            if (!browser || browser->ignoreCoolDown || browser->coolDownFile.empty())
                return std::nullopt;
            return browser::CoolDowns(browser->coolDownFile).Until(browser->profile);
        };
        return RunWorker(
            options, base, search, out, err, [&] { return interrupt.Interrupted(); }, restingUntil);
    }
    if (options.batchFile) {
        SearchRequest base = request;
        base.priceRange = {};  // a batch reports every hit
        return RunBatch(options, base, search, out, err,
                        {.batch = &batch,
                         .requested = [&] { return interrupt.Interrupted(); },
                         .flag = &interrupt.Flag()});
    }
    SearchResult result = search(request);
    const bool recorded = RecordSearch(options, result, err, &interrupt.Flag());
    FilterHits(result);
    const bool saved =
        !options.saveFile ||
        WriteResultsFile(platform::PathFromUtf8(*options.saveFile), ResultsText(result.hits));
    PrintResult(options, result, out);
    if (result.context.coolDownUntil)
        err << browser::CoolDownText(*result.context.coolDownUntil) << '\n';
    if (!saved)
        return Fail(err, std::string(kSaveFailed) + ": " + *options.saveFile, 1);
    if (!recorded)
        return 1;  // RecordSearch has said why
    return result.complete ? 0 : 3;
}

}  // namespace jdrank::cli
