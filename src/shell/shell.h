#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "search/listener_fan_out.h"
#include "search/price_range.h"
#include "search/rank_search.h"
#include "search/search_request.h"
#include "shell/alert_log.h"
#include "shell/history_recorder.h"
#include "shell/history_tab_model.h"
#include "shell/message_box.h"
#include "shell/row_colouring.h"
#include "shell/ui_model.h"
#include "shell/watch_runner.h"
#include "shell/window_browser.h"
#include "shell/window_search_listener.h"
#include "tools/item_page.h"
#include "tools/save_results.h"
#include "workflow/search_inputs.h"

namespace jdrank {

// The two reminders every start shows (their trailing blanks included).
inline constexpr std::string_view kFirstReminder =
    "京东专用排名查询工具，因浏览器不同，排名将不会那么准确！ 请以IE浏览器为准  ";
inline constexpr std::string_view kSecondReminder = "请叫我Tovik ";

struct ShellOptions {
    SiteHosts hosts;
    std::filesystem::path programFolder = {};  // the settings live in its "data" folder
    // Told of every search after the window; each must outlive the shell.
    std::vector<SearchListener*> observers = {};
    // Where finished searches are recorded; none: nowhere (a demo search without a chosen file).
    std::optional<std::filesystem::path> historyFile = {};
    // The pause between the watch list's searches, jittered by ±50 %.
    std::chrono::milliseconds watchPause = std::chrono::seconds(5);
    // Hears the page source ("http" or "browser") of each search before it starts.
    WindowBrowser::SourceChosen sourceChosen = {};
};

// What the open dialog is asked to show. The filter lists description|pattern pairs.
struct OpenDialogRequest {
    std::string initialFolder;
    std::string title;
    std::string filter;
};
// Shows a dialog for choosing an existing file; its full path, or empty when the user cancelled.
using OpenDialog = std::function<std::string(const OpenDialogRequest&)>;

// 清空 above the hit list: refused while a search runs, said in the status bar when done.
inline constexpr std::string_view kClearWhileSearching = "搜索正在进行，结束后才能清空搜索结果";
inline constexpr std::string_view kHitsCleared = "搜索结果已清空";
inline constexpr std::string_view kCookieFileDialogTitle = "选择 Cookie 文件";
inline constexpr std::string_view kCookieFileFilter = "Cookie 文件(*.txt)|*.txt|所有文件(*.*)|*.*";

// What the shell needs of the window toolkit.
struct WindowPorts {
    std::function<void()> showAndEnableWindow = {};
    const TopWindows* topWindows = nullptr;
    MessagePresenter* presenter = nullptr;
    SaveDialog saveDialog = {};
    UrlOpener openUrl = {};
    OpenDialog openDialog = {};
};

// The behaviour bound to the main window's events.
struct WindowEvents {
    std::function<void()> searchClicked;                // the Search button
    std::function<void()> filterClicked;                // the price filter's button
    std::function<void()> saveClicked;                  // the save button
    std::function<void(ui::ListId)> listDoubleClicked;  // a double-click on a result list
    std::function<void()> stopClicked = {};             // the Stop button
    std::function<void()> cookieFileClicked = {};       // the cookie file's choose button
    std::function<void()> clearHitsClicked = {};        // 清空 above the hit list
};

// The status bar's text after the price filter: "显示 2 / 5 个".
std::string ShownHitsText(int shown, int total);

// The search the window's controls describe, as typed: keyword, shop, page count, the stop box,
// the settings tab's time-out and cookie file, the hosts, and the browser settings' region and
// pace. range: the price boxes filter the hits it found.
workflow::SearchInputs WindowInputs(const ui::UiModel& ui, const SiteHosts& hosts,
                                    const BrowserSettings& browser = {});

// The application shell: the process-wide objects, the window's created handler, its event
// handlers and the exit routine. Knows the window only through its model and `WindowPorts`.
class Shell {
  public:
    // Makes the process-wide objects: the window's model, the colour table and the search
    // engine with its pool (not started) and its list lock, reporting into the model.
    explicit Shell(ShellOptions options);
    ~Shell();
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    ui::UiModel& Ui() { return *ui_; }
    RowColouring& Colours() { return *colours_; }
    RankSearch& Search() { return *search_; }
    HistoryTabModel& History() { return *history_; }
    // The 设置 tab's page source, its browser, the login and the session check.
    WindowBrowser& Browser() { return *browser_; }
    // Records the window's searches; nullptr when they are not recorded.
    HistoryRecorder* Recorder() { return recorder_.get(); }
    // The last alerts the recorded searches sent, for the 历史 tab.
    AlertLog& SentAlerts() { return *alertLog_; }
    const ShellOptions& Options() const { return options_; }

    void SetPorts(WindowPorts ports) { ports_ = std::move(ports); }

    // The window's created handler: shows and enables the window, loads the edit boxes from the
    // settings file, empties the log box and shows the two reminders, one after the other.
    void OnWindowCreated();

    WindowEvents Events();

    // The Search button: builds the search from the window's inputs by the rules both front ends
    // share (a message, and nothing else, for the first bad field; the cookie file is read now),
    // saves the edit boxes (the cookie file's path, never its cookies), disables the button and
    // starts the search. False, with nothing started, while a search still runs or the input is
    // bad.
    bool StartSearch();

    // The history tab's 全部运行: searches every pair of the watch list one after another with
    // the hosts, the stop box and the settings tab of the window. False while a search or a
    // batch runs, when the watch list is empty or the settings are bad (with a message). The
    // Stop button stops the batch with its running search. Over a shared store the window takes
    // part in the workers' claims instead: every pair not read in the last minutes is made due
    // and claimed as a worker claims it, a pair another worker holds is skipped (said in the log
    // box), and a stopped search's claim is released.
    bool RunWatchList();
    bool WatchListRunning() const { return runner_->Running(); }

    // Records into the store `address` names (blank: the usual file) and shows it in the history
    // tab, opened through the store factory. Fails, keeping the current store, while a search
    // or the watch list runs, without a recorder (a demo), or when it cannot be opened.
    history::Status ChangeStore(const std::string& address);

    // Shows a box with the defaults of `ShowMessage` unless told otherwise.
    int ShowMessage(std::string_view text, std::uint32_t style = kDefaultMessageStyle,
                    std::string_view title = kDefaultMessageTitle);

    // The exit routine, after the window has closed. With no search running it releases the
    // search engine (its pool, the wanted shop name, the list lock) and then the colour table,
    // and returns true. While a search still runs it only stops the pool's queued lookups and
    // returns false: its threads still use those objects, so the caller ends the process at
    // once instead of waiting for them.
    bool EndOfProgram();

  private:
    void FilterHits();                       // the price filter's button
    void SaveHits();                         // the save button
    void OpenSelectedItem(ui::ListId list);  // double-click on a list
    void ChooseCookieFile();                 // the cookie file's choose button
    void ClearHits();                        // 清空: not while a search runs
    // The search the inputs describe; nullopt, with the rule's message shown, when one is bad.
    std::optional<SearchRequest> BuildOrSay(const workflow::SearchInputs& inputs);
    // 全部运行 over the shared store `db`, each claim searched with `base`'s settings.
    bool RunClaims(const std::string& db, SearchRequest base);

    ShellOptions options_;
    WindowPorts ports_;
    std::unique_ptr<ui::UiModel> ui_;
    std::unique_ptr<RowColouring> colours_;
    std::unique_ptr<WindowSearchListener> windowListener_;
    std::unique_ptr<ListenerFanOut> listener_;
    std::unique_ptr<AlertLog> alertLog_;  // outlives the recorder that adds to it
    std::unique_ptr<HistoryRecorder> recorder_;
    std::unique_ptr<RankSearch> search_;
    std::unique_ptr<WatchRunner> runner_;
    std::unique_ptr<HistoryTabModel> history_;
    std::unique_ptr<WindowBrowser> browser_;
    std::filesystem::path saveFolder_;  // where the save dialog opens: the last folder saved to
};

}  // namespace jdrank
