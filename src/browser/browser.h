#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "browser/devtools_client.h"
#include "platform/process/child_process.h"

namespace jdrank::browser {

// How to start the browser.
// Where a shown browser window opens on the screen, and its size.
struct BrowserWindow {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const BrowserWindow&) const = default;
};

struct BrowserOptions {
    std::string program;            // the browser's path
    std::filesystem::path profile;  // its user data folder
    bool headless = false;          // run without a window (always, when there is no display)
    // Where a shown window opens (beside the program's own window); none: maximized.
    std::optional<BrowserWindow> window = std::nullopt;
    std::string startAddress = "about:blank";
    // Asked a few times a second while the browser is waited for (its start, every command):
    // true gives up the wait at once.
    std::function<bool()> stop{};
};

// How long a started browser may take to give its first answer on the protocol.
inline constexpr std::chrono::seconds kFirstAnswer{20};

// True when a window can be shown: always on Windows, elsewhere when $DISPLAY or
// $WAYLAND_DISPLAY is set.
bool HasDisplay();

// The command line the browser is started with (after its program): a shopper's browser as far
// as a page can tell (no automation flag, a desktop window), in its own profile.
std::vector<std::string> BrowserArguments(const BrowserOptions& options);
// Where the browser writes its crash reports: inside its profile.
std::filesystem::path CrashReportFolder(const std::filesystem::path& profile);

// A running Chromium-family browser driven through its DevTools protocol on
// --remote-debugging-pipe, attached to its one tab. Closing it (or destroying it) asks it to
// close, and kills its processes when they do not end within two seconds (under a second once
// stopped). Every wait for it gives up once the options' stop says so ("stopped").
class Browser {
  public:
    // Starts the browser and attaches to its tab; nullptr, with `error` set, when it cannot.
    static std::unique_ptr<Browser> Launch(const BrowserOptions& options, std::string& error);
    ~Browser();
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // A command to the browser itself.
    CdpReply Call(std::string_view method, const Json& params = Json::object(),
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // A command to the tab.
    CdpReply Tab(std::string_view method, const Json& params = Json::object(),
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // The tab's Network.* and Page.* events since the last call, oldest first.
    std::vector<CdpEvent> TakeEvents();
    // True once the browser has gone (its pipe closed or its process ended) or been closed.
    bool Gone();
    // True once the tab's renderer has crashed (the protocol's crash event came).
    bool Crashed() const;
    // True once the options' stop says so.
    bool Stopped() const { return stop_ && stop_(); }
    // Asks the browser to close, kills what is left of it after two seconds (0.7 s once
    // stopped); later commands fail as "closed".
    void Close();
    long ProcessId() const { return process_->Id(); }

  private:
    Browser() = default;
    bool Attach(std::string& error);

    std::unique_ptr<platform::ChildProcess> process_;
    std::unique_ptr<DevToolsClient> client_;
    std::string sessionId_;
    std::function<bool()> stop_;
    bool closed_ = false;
};

}  // namespace jdrank::browser
