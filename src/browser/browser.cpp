#include "browser/browser.h"

#include <cstdlib>
#include <thread>

#include "browser/browser_policy.h"

namespace jdrank::browser {

namespace {

// A browser asked to close writes its profile (a fresh login's cookies) and ends, normally in a
// few hundred milliseconds; one that has not ended after this is killed. After a stop the wait
// is shorter, so that a stop never waits long.
constexpr auto kCloseGrace = std::chrono::seconds(2);
constexpr auto kStopGrace = std::chrono::milliseconds(700);
constexpr auto kTabWait = std::chrono::seconds(10);
constexpr auto kTabPoll = std::chrono::milliseconds(50);

#ifndef _WIN32
bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
#endif

}  // namespace

bool HasDisplay() {
#ifdef _WIN32
    return true;  // a Windows desktop session always has one
#else
    return Set("DISPLAY") || Set("WAYLAND_DISPLAY");
#endif
}

std::vector<std::string> BrowserArguments(const BrowserOptions& options) {
    std::vector<std::string> args;
    if (options.headless || !HasDisplay()) {
        // Without a window: the screen and the window of a desktop with a full-HD screen
        // (headless would show an 800×600 screen).
        for (const char* flag :
             {"--headless=new", "--screen-info={1920x1080}", "--window-size=1920,1080"})
            args.push_back(flag);
    } else if (const auto& window = options.window) {
        args.push_back("--window-position=" + std::to_string(window->x) + "," +
                       std::to_string(window->y));
        args.push_back("--window-size=" + std::to_string(window->width) + "," +
                       std::to_string(window->height));
    } else {
        for (const char* flag : {"--window-size=1366,768", "--start-maximized"})
            args.push_back(flag);
    }
    if (platform::RunsAsRoot())
        args.push_back("--no-sandbox");  // the browser's sandbox refuses to run as root
    // The automation feature would set navigator.webdriver; the pipe and headless turn it on.
    for (const char* flag :
         {"--disable-blink-features=AutomationControlled", "--lang=zh-CN", "--disable-gpu",
          "--disable-quic", "--no-first-run", "--no-default-browser-check",
          "--disable-background-networking", "--disable-component-update", "--disable-sync",
          "--disable-breakpad", "--remote-debugging-pipe"})
        args.push_back(flag);
    args.push_back("--user-data-dir=" + options.profile.string());
    args.push_back(options.startAddress);
    return args;
}

std::filesystem::path CrashReportFolder(const std::filesystem::path& profile) {
    return profile / "Crashpad";
}

std::unique_ptr<Browser> Browser::Launch(const BrowserOptions& options, std::string& error) {
    // Never the browser's own profile: its logins are not jdrank's, and Chrome 136 and later
    // refuse the DevTools protocol there.
    if (options.profile.empty()) {
        error = "没有为浏览器指定 jdrank 自己的用户数据文件夹";
        return nullptr;
    }
    if (std::string forbidden = RemoteDebuggingForbidden(options.program); !forbidden.empty()) {
        error = std::move(forbidden);
        return nullptr;
    }
    std::unique_ptr<Browser> browser(new Browser());
    browser->stop_ = options.stop;
    std::string startError;
    // Chromium on Linux writes crash reports below the user's own browser folder unless told.
    browser->process_ = platform::ChildProcess::Start(
        options.program, BrowserArguments(options), startError,
        {{"BREAKPAD_DUMP_LOCATION", CrashReportFolder(options.profile).string()}});
    if (!browser->process_) {
        error = "无法运行浏览器程序 " + options.program + "：" + startError;
        return nullptr;
    }
    browser->client_ = std::make_unique<DevToolsClient>(
        *browser->process_, std::vector<std::string>{"Network.", "Page.", "Inspector.", "Target."});
    if (!browser->Attach(error))
        return nullptr;  // the destructor closes what was started
    return browser;
}

// Finds the tab the browser opened at start and attaches to it in flat mode, so that its
// commands travel on the same pipe with the tab's session id.
bool Browser::Attach(std::string& error) {
    const auto end = std::chrono::steady_clock::now() + kTabWait;
    std::string targetId;
    bool first = true;
    while (targetId.empty()) {
        // A browser that gives no first answer within kFirstAnswer is not waited for longer.
        const CdpReply targets = Call("Target.getTargets", Json::object(),
                                      first ? kFirstAnswer : std::chrono::seconds(10));
        if (!targets.ok) {
            error = targets.error == "stopped" ? "stopped"
                    : targets.error == "closed" ? "浏览器启动后立即退出了（没有打开调试管道）"
                    : first ? "浏览器在 " + std::to_string(kFirstAnswer.count()) +
                                  " 秒内没有应答（" + targets.error + "）"
                            : "浏览器没有应答（" + targets.error + "）";
            return false;
        }
        first = false;
        for (const Json& target : targets.result.value("targetInfos", Json::array())) {
            if (target.value("type", "") == "page") {
                targetId = target.value("targetId", "");
                break;
            }
        }
        if (targetId.empty() && std::chrono::steady_clock::now() >= end) {
            const CdpReply created = Call("Target.createTarget", {{"url", "about:blank"}});
            targetId = created.result.value("targetId", "");
            if (targetId.empty()) {
                error = created.error == "stopped" ? "stopped" : "浏览器没有打开标签页";
                return false;
            }
        }
        if (targetId.empty())
            std::this_thread::sleep_for(kTabPoll);
    }
    const CdpReply attached =
        Call("Target.attachToTarget", {{"targetId", targetId}, {"flatten", true}});
    sessionId_ = attached.result.value("sessionId", "");
    if (sessionId_.empty()) {
        error = attached.error == "stopped" ? "stopped"
                                            : "无法连接浏览器的标签页（" + attached.error + "）";
        return false;
    }
    client_->NameTarget(sessionId_, targetId);
    // The crash events: the tab's own, and the browser's about its targets.
    Tab("Inspector.enable");
    Call("Target.setDiscoverTargets", {{"discover", true}});
    return true;
}

Browser::~Browser() {
    Close();
}

CdpReply Browser::Call(std::string_view method, const Json& params,
                       std::chrono::milliseconds timeout) {
    if (!client_)
        return {.error = "closed"};
    return client_->Call(method, params, {}, timeout, stop_);
}

CdpReply Browser::Tab(std::string_view method, const Json& params,
                      std::chrono::milliseconds timeout) {
    if (!client_)
        return {.error = "closed"};
    return client_->Call(method, params, sessionId_, timeout, stop_);
}

std::vector<CdpEvent> Browser::TakeEvents() {
    return client_ ? client_->TakeEvents() : std::vector<CdpEvent>{};
}

bool Browser::Gone() {
    return !client_ || client_->Closed() || process_->Exited();
}

bool Browser::Crashed() const {
    return client_ && client_->Crashed(sessionId_);
}

void Browser::Close() {
    if (closed_ || !process_)
        return;
    closed_ = true;
    const auto grace = Stopped() ? kStopGrace : kCloseGrace;
    if (client_ && !client_->Closed())
        client_->Call("Browser.close", Json::object(), {}, grace);
    process_->WaitExit(grace);
    // Whatever is left of its processes ends now; the pipe closes and the reader thread ends.
    process_->Kill();
    client_.reset();
}

}  // namespace jdrank::browser
