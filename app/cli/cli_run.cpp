#include "cli_run.h"

#include <chrono>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>

#include "cli_options.h"
#include "cli_report.h"
#include "demosite/demo_site.h"
#include "platform/ui/ui_model.h"
#include "search/rank_search.h"
#include "search/row_colouring.h"
#include "search/text_number.h"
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

    void Progress(const RankSearch& engine) {
        if (!terminal_)
            return;
        const RankSearch::LookupCounts counts = engine.Lookups();
        std::lock_guard lock(mutex_);
        err_ << "\r\x1b[K已扫描 " << engine.PagesScanned() << " 页, 店铺查询 " << counts.finished
             << "/" << counts.posted << std::flush;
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
void FilterHits(ui::ListModel& hits, const CliOptions& options, std::recursive_mutex& listLock) {
    if (!options.priceMin && !options.priceMax)
        return;
    const double low = options.priceMin.value_or(-std::numeric_limits<double>::infinity());
    const double high = options.priceMax.value_or(std::numeric_limits<double>::infinity());
    std::lock_guard lock(listLock);
    for (int row = 0; row < hits.RowCount();) {
        if (PriceInRange(TextToNumber(hits.Cell(row, kPriceColumn)), low, high))
            ++row;
        else
            hits.DeleteRow(row);
    }
}

// Runs the search the options describe to its end, lookups included.
SearchOutcome Search(const CliOptions& options, const SiteHosts& hosts, StatusPrinter& printer,
                     const std::optional<std::string>& saveFile, bool& saved) {
    ui::UiModel model;
    RowColouring colours;
    model.SetEditText("编辑框1", options.keyword);
    model.SetEditText("编辑框2", options.shop);
    model.SetEditText("编辑框3", options.pages);
    model.SetChecked(options.stopOnHit);
    const int listener = model.Subscribe([&printer](const ui::Change& change) {
        if (change.kind == ui::Change::Kind::StatusText && change.index == 1)
            printer.Status(change.text);
    });

    RankSearch engine(model, colours);
    engine.SetHosts(hosts);
    engine.StartRankSearch();
    while (!engine.WaitLookupsDone(kProgressInterval))
        printer.Progress(engine);
    printer.Done();
    model.Unsubscribe(listener);

    FilterHits(model.HitList(), options, engine.State().listLock);
    saved = true;
    if (saveFile) {
        std::lock_guard lock(engine.State().listLock);
        saved = WriteResultsFile(*saveFile, ResultsText(model.HitList()));
    }
    return {model.ItemList().Rows(), model.HitList().Rows(), LogLines(model.EditText("编辑框4")),
            engine.PagesScanned()};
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

    SiteHosts hosts;
    std::unique_ptr<demo::DemoSite> site;
    if (options.demo) {
        // Every markup the site has served, mixed product by product.
        site = std::make_unique<demo::DemoSite>(demo::DemoMarkup::Mixed);
        if (!site->Start()) {
            err << "jdrank-cli: the demo site could not be started\n";
            return 1;
        }
        hosts = {site->Host(), site->Host()};
    }
    hosts.searchHost = options.searchHost.value_or(hosts.searchHost);
    hosts.itemHost = options.itemHost.value_or(hosts.itemHost);

    StatusPrinter printer(err, errIsTerminal);
    bool saved = true;
    const SearchOutcome outcome = Search(options, hosts, printer, options.saveFile, saved);
    if (options.json) {
        out << JsonReport(options, outcome) << '\n';
    } else {
        for (const std::string& line : outcome.log)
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
