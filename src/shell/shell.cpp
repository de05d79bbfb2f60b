/*
 * Connects the main window's model to the search engine, the watch-list runner, the history store
 * and the browser settings, and binds the window's buttons to them. The constructor builds the
 * objects so that each one's dependencies exist before it: the window listener, the alert log, the
 * recorder (only when a history file is given), a fan-out over these and the caller's observers,
 * then the search that reports into the fan-out and the runner that drives the search. Every
 * handler that starts or clears something first checks that neither the search nor the runner is
 * running. EndOfProgram releases the engine objects in reverse only once no search thread still
 * uses them.
 */
#include "shell/shell.h"

#include "history/store_factory.h"
#include "platform/text/ascii_text.h"
#include "platform/text/utf8_path.h"
#include "search/text_number.h"
#include "shell/main_window_layout.h"
#include "shell/settings_file.h"
#include "workflow/claim_loop.h"
#include "workflow/data_folder.h"

namespace jdrank {

// Copies the boxes' texts exactly as typed; nothing is checked here, so a bad page count or
// time-out only surfaces when BuildSearchRequest reads these inputs.
workflow::SearchInputs WindowInputs(const ui::UiModel& ui, const SiteHosts& hosts,
                                    const BrowserSettings& browser) {
    return {.keyword = ui.EditText(ui::EditField::Keyword),
            .wantedShop = ui.EditText(ui::EditField::WantedShop),
            .shopId = ui.EditText(ui::EditField::ShopId),
            .sku = ui.EditText(ui::EditField::Sku),
            .pages = ui.EditText(ui::EditField::Pages),
            .stopOnHit = ui.Checked(),
            .timeoutSeconds = ui.EditText(ui::EditField::TimeoutSeconds),
            .cookieFile = ui.EditText(ui::EditField::CookieFile),
            .hosts = hosts,
            .region = RegionOfChoice(browser.region),
            .pace = browser.pace};
}

// The window listener's lambda reads runner_, which is still null at this point and is set only at
// the end of the constructor; its `runner_ &&` test keeps any earlier call valid.
Shell::Shell(ShellOptions options)
    : options_(std::move(options)),
      ui_(std::make_unique<ui::UiModel>()),
      colours_(std::make_unique<RowColouring>()),
      windowListener_(std::make_unique<WindowSearchListener>(
          *ui_, *colours_, [this] { return runner_ && runner_->Running(); })),
      saveFolder_(options_.programFolder) {
    // The list's order is the window listener, then the recorder, then the caller's observers.
    std::vector<SearchListener*> listeners{windowListener_.get()};
    // The alert log is built before the recorder because the recorder's callback keeps a raw
    // pointer to it; alertLog_ is also declared before recorder_, so it is destroyed after it.
    alertLog_ = std::make_unique<AlertLog>(SettingsPath(options_.programFolder));
    if (options_.historyFile) {
        recorder_ = std::make_unique<HistoryRecorder>(*options_.historyFile, *ui_);
        recorder_->Alerts().SetOnSent(
            [log = alertLog_.get()](const history::SentAlert& alert) { log->Add(alert); });
        listeners.push_back(recorder_.get());
    }
    listeners.insert(listeners.end(), options_.observers.begin(), options_.observers.end());
    listener_ = std::make_unique<ListenerFanOut>(std::move(listeners));
    // The search keeps a raw pointer to the fan-out; listener_ is declared before search_, and
    // EndOfProgram releases search_ first, so the fan-out outlives it.
    search_ = std::make_unique<RankSearch>(listener_.get());
    runner_ = std::make_unique<WatchRunner>(*search_, *ui_);
    history_ = std::make_unique<HistoryTabModel>(options_.historyFile,
                                                 workflow::HistoryPathIn(options_.programFolder));
    browser_ = std::make_unique<WindowBrowser>(options_.hosts, options_.programFolder,
                                               options_.sourceChosen);
}

Shell::~Shell() = default;

void Shell::OnWindowCreated() {
    if (ports_.showAndEnableWindow)
        ports_.showAndEnableWindow();
    LoadEditBoxes(*ui_, SettingsPath(options_.programFolder));
    LoadStopOnHit(*ui_, SettingsPath(options_.programFolder));
    // The loading above also restored the log box's stored lines; emptying it here gives each run
    // a blank log before the start-up problems below are appended.
    ui_->SetEditText(ui::EditField::Log, "");
    // The history problem is reported only when a history file was given; a demo search has
    // nothing to open.
    if (options_.historyFile && !history_->Problem().empty())
        ui_->AppendEditText(ui::EditField::Log,
                            "历史记录无法打开：" + history_->Problem() + "\r\n");
    if (const auto problem = SettingsFileProblem(SettingsPath(options_.programFolder));
        !problem.empty())
        ui_->AppendEditText(ui::EditField::Log, problem + "\r\n");
    // Each reminder is shown in turn; without ports neither appears, because ShowMessage returns
    // -1.
    ShowMessage(kFirstReminder);
    ShowMessage(kSecondReminder);
}

// Returns -1 and shows nothing until SetPorts has supplied both the top windows and a presenter.
int Shell::ShowMessage(std::string_view text, std::uint32_t style, std::string_view title) {
    if (!ports_.topWindows || !ports_.presenter)
        return -1;
    return jdrank::ShowMessage(*ports_.topWindows, *ports_.presenter, text, style, title);
}

// BuildSearchRequest yields either an InputProblem or a SearchRequest; only the first bad field's
// message reaches the user.
std::optional<SearchRequest> Shell::BuildOrSay(const workflow::SearchInputs& inputs) {
    auto built = workflow::BuildSearchRequest(inputs);
    if (const auto* problem = std::get_if<workflow::InputProblem>(&built)) {
        ShowMessage(problem->message, message_style::kOk, kWindowTitle);
        return std::nullopt;
    }
    return std::get<SearchRequest>(std::move(built));
}

bool Shell::StartSearch() {
    if (search_->Running() || runner_->Running())
        return false;
    const auto request = BuildOrSay(WindowInputs(*ui_, options_.hosts, browser_->Settings()));
    if (!request)
        return false;
    if (const auto problem = browser_->PrepareSearch(*search_)) {
        ShowMessage(*problem, message_style::kOk, kWindowTitle);
        return false;
    }
    // The boxes are saved only after the inputs passed and the browser was prepared, so a refused
    // attempt leaves the settings file as it was.
    SaveEditBoxes(*ui_, SettingsPath(options_.programFolder));
    SaveStopOnHit(*ui_, SettingsPath(options_.programFolder));
    // Disabled before the job starts, so that a job that ends at once cannot be overtaken.
    ui_->SetSearchEnabled(false);
    return search_->Start(*request);
}

// Each pair replaces the keyword, shop, page count, shop id, SKU and (when it has one) the region;
// every other setting comes from the window. The first pair that fails to build stops everything
// with its message, and nothing is started.
bool Shell::RunWatchList() {
    if (search_->Running() || runner_->Running())
        return false;
    std::vector<SearchRequest> requests;
    for (const history::WatchPair& pair : history_->Pairs()) {
        workflow::SearchInputs inputs = WindowInputs(*ui_, options_.hosts, browser_->Settings());
        inputs.keyword = pair.keyword;
        inputs.wantedShop = pair.shop;
        inputs.pages = std::to_string(pair.pages);
        inputs.shopId = pair.shopId;  // the pair's own, never the window's boxes
        inputs.sku = pair.sku;
        if (!pair.region.empty())  // the pair's own region, else the settings'
            inputs.region = pair.region;
        auto request = BuildOrSay(inputs);
        if (!request)
            return false;
        requests.push_back(std::move(*request));
    }
    // Unlike StartSearch, a browser problem here goes to the log box rather than a message box.
    if (const auto problem = browser_->PrepareSearch(*search_)) {
        ui_->AppendEditText(ui::EditField::Log, *problem + "\r\n");
        return false;
    }
    const auto store = history_->File();
    // Over a server store only the first request is passed on, as the base settings for every
    // claim; with three pairs, the second and third requests are dropped here.
    if (store && recorder_ && !requests.empty() &&
        history::IsServerAddress(platform::Utf8FromPath(*store)))
        return RunClaims(platform::Utf8FromPath(*store), std::move(requests.front()));
    return runner_->Start(std::move(requests), options_.watchPause);
}

// The recorder is silenced before the claims start and is re-enabled either by the loop's end
// callback or at once when the start is refused.
bool Shell::RunClaims(const std::string& db, SearchRequest base) {
    // The claims record each run with its claim: the recorder only raises its alerts.
    recorder_->SetRecordedElsewhere(true);
    const bool started = runner_->StartClaims(
        {.db = db,
         .base = std::move(base),
         .worker = workflow::WorkerName(browser_->ProfileFolder()),
         .say =
             [this](const std::string& line) {
                 ui_->AppendEditText(ui::EditField::Log, line + "\r\n");
             },
         .recorded = [this](history::Store& store, const history::RunRecord& run,
                            std::int64_t id) { recorder_->Recorded(store, run, id); },
         .ended = [this] { recorder_->SetRecordedElsewhere(false); }},
        options_.watchPause);
    // A refused start must not leave the recorder believing that the runs are recorded elsewhere.
    if (!started)
        recorder_->SetRecordedElsewhere(false);
    return started;
}

// The history tab reopens first, and only on success is the recorder pointed at the new file, so
// after a failure both stay on the old store. An empty address means the usual history path in the
// program folder.
history::Status Shell::ChangeStore(const std::string& address) {
    if (search_->Running() || runner_->Running())
        return history::Status::Fail(std::string(kWatchListBusy));
    if (!recorder_)
        return history::Status::Fail("演示搜索不记录历史");
    const std::filesystem::path file = address.empty()
                                           ? workflow::HistoryPathIn(options_.programFolder)
                                           : platform::PathFromUtf8(address);
    if (const auto reopened = history_->Reopen(file); !reopened)
        return reopened;
    recorder_->SetFile(file);
    return history::Done{};
}

std::string ShownHitsText(int shown, int total) {
    return "显示 " + std::to_string(shown) + " / " + std::to_string(total) + " 个";
}

// A bad price box shows its message and leaves the current filter in place; an unbounded range
// removes the filter, so every row is shown again.
void Shell::FilterHits() {
    const auto checked = workflow::CheckPrices(ui_->EditText(ui::EditField::PriceLow),
                                               ui_->EditText(ui::EditField::PriceHigh));
    if (const auto* problem = std::get_if<workflow::InputProblem>(&checked)) {
        ShowMessage(problem->message, message_style::kOk, kWindowTitle);
        return;
    }
    const PriceRange range = std::get<PriceRange>(checked);
    ui::HitListModel& list = ui_->HitList();
    // Under the lock no lookup adds a hit row between the filter and the count.
    std::lock_guard lock(search_->ListLock());
    if (!range.Bounded()) {
        list.SetRowFilter({});
    } else {
        // The range is captured by copy, so the filter still works when rows are appended later.
        list.SetRowFilter([range](const HitRow& hit) { return range.Contains(hit.price); });
    }
    ui_->SetStatusText(1, ShownHitsText(list.ShownRowCount(), list.RowCount()));
}

// The rows are copied under the list lock inside the lambda; the lock is released before
// SaveResults goes on with the copy.
void Shell::SaveHits() {
    // What the list shows is what is saved: the price filter's hidden rows stay out.
    SaveResults(
        [this] {
            std::lock_guard lock(search_->ListLock());
            return ui_->HitList().ShownRows();
        },
        saveFolder_, ports_.saveDialog,
        [this](std::string_view text) { ShowMessage(text, message_style::kOk, kWindowTitle); },
        options_.hosts.itemHost);
}

// The dialog opens in the folder of the current path. A bare name such as "cookies.txt" has no
// parent, so it opens in the program folder instead. A cancelled dialog leaves the box unchanged.
void Shell::ChooseCookieFile() {
    if (!ports_.openDialog)
        return;
    const std::filesystem::path current =
        platform::PathFromUtf8(ui_->EditText(ui::EditField::CookieFile));
    const std::filesystem::path folder =
        current.has_parent_path() ? current.parent_path() : options_.programFolder;
    const std::string chosen = ports_.openDialog({.initialFolder = platform::Utf8FromPath(folder),
                                                  .title = std::string(kCookieFileDialogTitle),
                                                  .filter = std::string(kCookieFileFilter)});
    if (!chosen.empty())
        ui_->SetEditText(ui::EditField::CookieFile, chosen);
}

// ListId::Items reads the item list and any other id reads the hit list; when nothing is selected,
// no page is opened.
void Shell::OpenSelectedItem(ui::ListId list) {
    if (!ports_.openUrl)
        return;
    std::optional<std::string> link;
    if (list == ui::ListId::Items) {
        if (const auto item = ui_->ItemList().Selected())
            link = item->link;
    } else if (const auto hit = ui_->HitList().Selected()) {
        link = hit->link;
    }
    if (link)
        ports_.openUrl(ItemPageAddress(options_.hosts.itemHost, *link));
}

// Each handler captures this, so the returned handlers must not be called after the shell is
// destroyed.
WindowEvents Shell::Events() {
    return {
        .searchClicked = [this] { StartSearch(); },
        .filterClicked = [this] { FilterHits(); },
        .saveClicked = [this] { SaveHits(); },
        .listDoubleClicked = [this](ui::ListId list) { OpenSelectedItem(list); },
        .stopClicked =
            [this] {
                // The requests in flight end first; the summary line replaces this text.
                if (search_->Running())
                    ui_->SetStatusText(1, "正在停止...");
                runner_->Cancel();
                search_->Cancel();
            },
        .cookieFileClicked = [this] { ChooseCookieFile(); },
        .clearHitsClicked = [this] { ClearHits(); },
    };
}

void Shell::ClearHits() {
    // A running search numbers and sorts the hits it adds: the list stays until it has ended.
    if (search_->Running() || runner_->Running()) {
        ShowMessage(kClearWhileSearching, message_style::kOk, kWindowTitle);
        return;
    }
    ui::HitListModel& hits = ui_->HitList();
    // The filter is removed before clearing, so hits added by the next search are all shown and
    // the status bar does not carry over an old filter.
    hits.SetRowFilter({});
    hits.Clear();
    colours_->ForgetCells(hits);
    ui_->SetStatusText(1, kHitsCleared);
}

// Once search_ has been reset, any later call returns true at once.
bool Shell::EndOfProgram() {
    if (!search_)
        return true;
    runner_->Cancel();
    if (search_->Running()) {
        // Nothing is released while the search still runs, because its threads hold references to
        // the listeners, the model and the colour table.
        search_->DropQueuedLookups();
        return false;
    }
    // The runner is joined and released before the search it drives; then the fan-out, the window
    // listener and the colour table go in that order, each after every object that points into it.
    runner_->Join();
    runner_.reset();
    search_.reset();
    listener_.reset();
    windowListener_.reset();
    colours_.reset();
    return true;
}

}  // namespace jdrank
