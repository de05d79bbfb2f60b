/*
 * Chooses the browser source that searches use, and runs login or session checks on one background
 * task thread. The settings and the window place are read and written under mutex_. Choose copies
 * them under that lock and then calls ChooseSource outside it. StartTask refuses to start while
 * busy, joins the previous thread, and the new thread reports a BrowserTaskEnd to its callback
 * after clearing busy_. SessionText maps each session state to its status-bar text.
 */
#include "shell/window_browser.h"

#include "browser/browser_finder.h"
#include "browser/browser_login.h"
#include "browser/browser_profile.h"
#include "browser/cool_down.h"
#include "platform/text/ascii_text.h"

namespace jdrank {

namespace {

// Hosts other than the site's own: the demo site, a mirror or a stand-in.
bool OtherSite(const SiteHosts& hosts) {
    // A default-constructed SiteHosts holds the site's own hosts; a difference in either the
    // search host or the item host counts as another site.
    const SiteHosts site;
    return hosts.searchHost != site.searchHost || hosts.itemHost != site.itemHost;
}

}  // namespace

std::string SessionText(SessionState state) {
    switch (state) {
        case SessionState::Unknown:
            // Unknown breaks out of the switch to the "not checked" text after it, which is also
            // what any unlisted value gets.
            break;
        case SessionState::Checking:
            return "登录状态：检查中...";
        case SessionState::Waiting:
            return "登录状态：请在浏览器窗口中登录京东（最多等待 5 分钟）...";
        case SessionState::LoggedIn:
            return "登录状态：已登录（浏览器资料中有京东的会话）";
        case SessionState::LoggedOut:
            return "登录状态：未登录";
        case SessionState::NoBrowser:
            return "登录状态：未找到浏览器";
        case SessionState::Failed:
            return "登录状态：浏览器无法启动";
    }
    return "登录状态：未检查";
}

WindowBrowser::WindowBrowser(SiteHosts hosts, std::filesystem::path programFolder,
                             SourceChosen chosen)
    : hosts_(std::move(hosts)),
      otherSite_(OtherSite(hosts_)),
      programFolder_(std::move(programFolder)),
      chosen_(std::move(chosen)) {}

WindowBrowser::~WindowBrowser() {
    // The task thread uses members of this object, so Join waits for it before they are destroyed.
    Cancel();
    Join();
}

BrowserSettings WindowBrowser::Settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

void WindowBrowser::SetSettings(BrowserSettings settings) {
    std::lock_guard lock(mutex_);
    settings_ = std::move(settings);
}

void WindowBrowser::SetWindowPlace(std::optional<browser::BrowserWindow> place) {
    std::lock_guard lock(mutex_);
    place_ = place;
}

std::optional<browser::BrowserWindow> WindowBrowser::BrowserWindowPlace() const {
    std::lock_guard lock(mutex_);
    return place_;
}

std::filesystem::path WindowBrowser::ProfileFolder() const {
    return browser::DefaultProfileFolder(programFolder_);
}

std::variant<browser::SourceChoice, std::string> WindowBrowser::Choose(bool login) const {
    BrowserSettings settings;
    std::optional<browser::BrowserWindow> place;
    {
        std::lock_guard lock(mutex_);
        settings = settings_;
        place = place_;
    }
    // A browser path that is blank after trimming is passed on as no path at all.
    const std::string path(platform::ascii::Trim(settings.browserPath));
    const auto chosen = browser::ChooseSource(
        {.source = settings.source.empty() ? std::nullopt : std::optional(settings.source),
         .browser = path.empty() ? std::nullopt : std::optional(path),
         .profile = std::nullopt,
         .programFolder = programFolder_,
         .headless = settings.headless,
         .window = place,
         .otherSite = otherSite_,
         .login = login});
    if (const auto* choice = std::get_if<browser::SourceChoice>(&chosen))
        return *choice;
    // Only NoSuchBrowser names the path the user gave; every other problem gives the general
    // not-found message.
    if (std::get<browser::SourceProblem>(chosen) == browser::SourceProblem::NoSuchBrowser)
        return std::string(kNoSuchBrowser) + path;
    return std::string(kNoBrowserFound);
}

std::optional<std::string> WindowBrowser::PrepareSearch(RankSearch& search) {
    // While Busy() reports a task, the engine is left unchanged and the busy message is returned.
    if (Busy())
        return std::string(kBrowserBusy);
    auto chosen = Choose();
    if (const auto* message = std::get_if<std::string>(&chosen))
        return *message;
    const auto& choice = std::get<browser::SourceChoice>(chosen);
    // The engine gets the chosen page-source factory first, and the chosen_ callback is then told
    // the source's name.
    search.SetPageSources(choice.factory);
    if (chosen_)
        chosen_(choice.name);
    return std::nullopt;
}

bool WindowBrowser::StartLogin(TaskDone done, std::chrono::milliseconds wait) {
    return StartTask(true, std::move(done), wait);
}

bool WindowBrowser::StartCheck(TaskDone done) {
    return StartTask(false, std::move(done), {});
}

bool WindowBrowser::StartTask(bool login, TaskDone done, std::chrono::milliseconds wait) {
    if (Busy())
        return false;
    // The previous thread must be joined before task_ is reassigned, since assigning to a joinable
    // std::thread calls std::terminate.
    Join();  // the previous task's thread has ended its work
    busy_.store(true);
    stop_.store(false);
    // Choose(true) runs on the calling thread while the capture is built, so the task uses the
    // settings as they were at start, for both login and check.
    task_ = std::thread([this, login, wait, done = std::move(done), chosen = Choose(true)] {
        BrowserTaskEnd end{.login = login};
        if (const auto* message = std::get_if<std::string>(&chosen)) {
            end.state = SessionState::NoBrowser;
            end.error = *message;
        } else if (const auto& found = *std::get<browser::SourceChoice>(chosen).browser;
                   const auto problem = browser::PrepareProfile(found.profile)) {
            end.state = SessionState::Failed;
            end.error = *problem;
        } else {
            const browser::BrowserOptions options{.program = found.program,
                                                  .profile = found.profile,
                                                  .headless = found.headless,
                                                  .window = found.window};
            const browser::LoginOutcome outcome =
                login ? browser::Login(options, hosts_, wait, [this] { return stop_.load(); })
                      : browser::CheckSession(options, hosts_);
            // An error outranks the login result: a non-empty error always gives Failed, even when
            // loggedIn is set.
            end.state = !outcome.error.empty() ? SessionState::Failed
                        : outcome.loggedIn     ? SessionState::LoggedIn
                                               : SessionState::LoggedOut;
            end.error = outcome.error;
            // The seller has passed the site's check: the profile's rest is over.
            if (login && outcome.loggedIn)
                EndCoolDown();
        }
        // busy_ is cleared before done is called.
        busy_.store(false);
        if (done)
            done(end);
    });
    return true;
}

bool WindowBrowser::EndCoolDown() {
    return browser::CoolDowns(browser::CoolDownFileIn(programFolder_)).End(ProfileFolder());
}

void WindowBrowser::Join() {
    // Joining from the task's own thread, e.g. from inside a done callback, would throw
    // std::system_error, so that case is skipped.
    if (task_.joinable() && task_.get_id() != std::this_thread::get_id())
        task_.join();
}

}  // namespace jdrank
