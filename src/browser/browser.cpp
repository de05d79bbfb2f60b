#include "browser/browser.h"

#include <cstdlib>
#include <thread>

#include "browser/browser_policy.h"

namespace jdrank::browser {

namespace {

constexpr auto kCloseGrace = std::chrono::seconds(2);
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
    if (options.headless || !HasDisplay())
        args.push_back("--headless=new");
    if (platform::RunsAsRoot())
        args.push_back("--no-sandbox");  // the browser's sandbox refuses to run as root
    for (const char* flag :
         {"--disable-gpu", "--disable-quic", "--no-first-run", "--no-default-browser-check",
          "--disable-background-networking", "--disable-component-update", "--disable-sync",
          "--remote-debugging-pipe"})
        args.push_back(flag);
    args.push_back("--user-data-dir=" + options.profile.string());
    args.push_back(options.startAddress);
    return args;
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
    browser->process_ =
        platform::ChildProcess::Start(options.program, BrowserArguments(options), error);
    if (!browser->process_)
        return nullptr;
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
            error = first ? "浏览器在 " + std::to_string(kFirstAnswer.count()) + " 秒内没有应答（" +
                                targets.error + "）"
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
                error = "the browser opened no tab";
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
        error = "cannot attach to the browser's tab: " + attached.error;
        return false;
    }
    return true;
}

Browser::~Browser() {
    Close();
}

CdpReply Browser::Call(std::string_view method, const Json& params,
                       std::chrono::milliseconds timeout) {
    if (!client_)
        return {.error = "closed"};
    return client_->Call(method, params, {}, timeout);
}

CdpReply Browser::Tab(std::string_view method, const Json& params,
                      std::chrono::milliseconds timeout) {
    if (!client_)
        return {.error = "closed"};
    return client_->Call(method, params, sessionId_, timeout);
}

std::vector<CdpEvent> Browser::TakeEvents() {
    return client_ ? client_->TakeEvents() : std::vector<CdpEvent>{};
}

bool Browser::Gone() {
    return !client_ || client_->Closed() || process_->Exited();
}

void Browser::Close() {
    if (closed_ || !process_)
        return;
    closed_ = true;
    if (client_ && !client_->Closed())
        client_->Call("Browser.close", Json::object(), {}, kCloseGrace);
    process_->WaitExit(kCloseGrace);
    // Whatever is left of its processes ends now; the pipe closes and the reader thread ends.
    process_->Kill();
    client_.reset();
}

}  // namespace jdrank::browser
