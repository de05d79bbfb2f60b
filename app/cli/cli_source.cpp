/*
 * Turns the command-line options into a page source and runs --login. ChooseSource hands the
 * options to browser::ChooseSource and turns its problems into usage texts. RunLogin needs a
 * window and a prepared profile before it opens the login page, and it ends the profile's
 * cool-down once logged in.
 */
#include "cli_source.h"

#include "platform/text/printable_text.h"

#include <ostream>

#include "browser/browser_finder.h"
#include "browser/browser_login.h"
#include "browser/browser_profile.h"
#include "browser/cool_down.h"
#include "browser/source_choice.h"
#include "platform/process/process.h"

namespace jdrank::cli {

namespace {

// Must agree with the five minutes announced to the user before the login starts.
constexpr auto kLoginWait = std::chrono::minutes(5);
constexpr std::string_view kNoLoginWindow =
    "--login 无法显示浏览器窗口 (没有图形显示，或给了 --headless)；请在有桌面的电脑上登录，"
    "或用 --cookie-file 提供已登录的 Cookie";

}  // namespace

std::variant<SourceChoice, std::string> ChooseSource(const CliOptions& options) {
    // otherSite is true for the demo or either host override; the chooser then prefers plain HTTP
    // when no --source is given.
    const auto chosen = browser::ChooseSource(
        {.source = options.source,
         .browser = options.browser,
         .profile = options.profile ? std::optional(std::filesystem::path(*options.profile))
                                    : std::nullopt,
         .programFolder = platform::ProgramFolder(),
         .headless = options.headless,
         .otherSite = options.demo || options.searchHost || options.itemHost,
         .login = options.login,
         .ignoreCoolDown = options.ignoreCoolDown});
    if (const auto* choice = std::get_if<SourceChoice>(&chosen))
        return *choice;
    if (std::get<browser::SourceProblem>(chosen) == browser::SourceProblem::NoSuchBrowser)
        return "--browser 指定的程序不存在: " + *options.browser;  // escaped where printed
    // Every problem other than NoSuchBrowser gets this not-found text.
    return std::string(
        "找不到浏览器: 请用 --browser 路径 指定 (chromium、google-chrome 或 microsoft-edge)");
}

int RunLogin(const browser::BrowserSourceOptions& options, const SiteHosts& hosts,
             std::ostream& err, const std::function<bool()>& stopped) {
    // A login needs a window the seller can type into; without one there is nothing to wait for.
    if (options.headless || !browser::HasDisplay()) {
        err << "jdrank-cli: " << kNoLoginWindow << '\n';
        return 1;
    }
    // A profile that cannot be prepared stops the login before any browser starts.
    if (const auto problem = browser::PrepareProfile(options.profile)) {
        err << "jdrank-cli: " << PrintableText(*problem) << '\n';
        return 1;
    }
    err << "请在浏览器窗口中登录京东 (最多等待 5 分钟)...\n" << std::flush;
    const browser::LoginOutcome outcome = browser::Login(
        {.program = options.program, .profile = options.profile, .headless = options.headless},
        hosts, kLoginWait, stopped);
    // A non-empty error means the browser never started, which is exit status 1.
    if (!outcome.error.empty()) {
        err << "jdrank-cli: 浏览器未能启动：" << PrintableText(outcome.error) << '\n';
        return 1;
    }
    err << (outcome.loggedIn ? "已登录" : "未登录") << '\n';
    // The seller has passed the site's check: the profile's rest is over.
    if (outcome.loggedIn && !options.coolDownFile.empty())
        browser::CoolDowns(options.coolDownFile).End(options.profile);
    // 3 for no session, the same status RunCli gives an incomplete search.
    return outcome.loggedIn ? 0 : 3;
}

}  // namespace jdrank::cli
