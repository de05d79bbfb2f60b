#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

#include "browser/source_choice.h"
#include "search/rank_search.h"
#include "search/search_request.h"
#include "shell/browser_settings.h"

namespace jdrank {

// Messages of the window's source choice and of its browser tasks. None shows a cookie value.
inline constexpr std::string_view kNoSuchBrowser = "浏览器路径不是可执行的程序：";
inline constexpr std::string_view kNoBrowserFound =
    "未找到浏览器：请在设置中填写浏览器路径（chromium、google-chrome 或 microsoft-edge）";
inline constexpr std::string_view kBrowserBusy = "正在登录京东或检查登录状态，请稍后再搜索";
inline constexpr std::string_view kSearchBusy = "搜索进行中，请在搜索结束后再登录";

// What the profile is known to hold, as the 设置 tab's line says it.
enum class SessionState {
    Unknown,   // not looked at yet
    Checking,  // a browser without a window is reading the profile's cookies
    Waiting,   // the login page is open; waiting for the seller to log in
    LoggedIn,
    LoggedOut,
    NoBrowser,  // no browser to look with
    Failed,     // the browser could not start
};
std::string SessionText(SessionState state);

// How a browser task ended.
struct BrowserTaskEnd {
    bool login = false;  // a login (else a check)
    SessionState state = SessionState::Unknown;
    std::string error{};  // why the browser could not be used
};

// The window's page source and its browser: the settings of the 设置 tab, the source each search
// reads from, and the login and the session check, each on a thread of its own so that the window
// never waits. One task at a time; no search starts while it runs, since a browser profile serves
// one browser at a time.
class WindowBrowser {
  public:
    using SourceChosen = std::function<void(std::string_view source)>;
    using TaskDone = std::function<void(const BrowserTaskEnd&)>;

    // Searches go to `hosts`; hosts other than the site's (the demo, a mirror) are read over plain
    // HTTP unless the browser is asked for. `chosen` hears the source of each search before it
    // starts (the demo site serves the browser its script-built search).
    WindowBrowser(SiteHosts hosts, std::filesystem::path programFolder, SourceChosen chosen = {});
    // Cancels the running task and waits for it; its browser is closed.
    ~WindowBrowser();
    WindowBrowser(const WindowBrowser&) = delete;
    WindowBrowser& operator=(const WindowBrowser&) = delete;

    BrowserSettings Settings() const;
    void SetSettings(BrowserSettings settings);
    // Where a shown browser window opens from now on (the window keeps it beside itself);
    // none: maximized.
    void SetWindowPlace(std::optional<browser::BrowserWindow> place);
    std::optional<browser::BrowserWindow> BrowserWindowPlace() const;
    const SiteHosts& Hosts() const { return hosts_; }
    std::filesystem::path ProfileFolder() const;

    // The source the settings choose (the browser whatever they say, for the login), or the
    // message to show.
    std::variant<browser::SourceChoice, std::string> Choose(bool login = false) const;
    // Gives `search` the source of its next search; the message to show when there is none or a
    // browser task runs.
    std::optional<std::string> PrepareSearch(RankSearch& search);

    // Opens the browser at the login page and waits up to `wait` for the session; or reads the
    // profile's cookies without a window. `done` is called on the task's thread when it ends.
    // False, with nothing started, while a task runs; `done` then hears nothing.
    bool StartLogin(TaskDone done, std::chrono::milliseconds wait);
    bool StartCheck(TaskDone done);
    // A task runs (its browser may be open).
    bool Busy() const { return busy_.load(); }
    // Ends the running task soon: the login stops waiting and closes its browser.
    void Cancel() { stop_.store(true); }
    // Waits for the task's thread to end.
    void Join();
    // Ends the profile's cool-down after a block, so that the next search goes to the site;
    // false when the cool-down file could not be written.
    bool EndCoolDown();

  private:
    bool StartTask(bool login, TaskDone done, std::chrono::milliseconds wait);

    const SiteHosts hosts_;
    const bool otherSite_;
    const std::filesystem::path programFolder_;
    SourceChosen chosen_;
    mutable std::mutex mutex_;  // guards settings_ and place_
    BrowserSettings settings_;
    std::optional<browser::BrowserWindow> place_;
    std::thread task_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> stop_{false};
};

}  // namespace jdrank
