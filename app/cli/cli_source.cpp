#include "cli_source.h"

#include <ostream>

#include "browser/browser_finder.h"
#include "browser/browser_login.h"
#include "platform/process/process.h"

namespace jdrank::cli {

namespace {

constexpr auto kLoginWait = std::chrono::minutes(5);

}  // namespace

std::variant<SourceChoice, std::string> ChooseSource(const CliOptions& options) {
    const auto program = browser::FindBrowser(options.browser);
    if (options.browser && !program)
        return "--browser names no program: " + *options.browser;
    const bool otherSite = options.demo || options.searchHost || options.itemHost;
    const std::string name =
        options.source.value_or(program && !otherSite && !options.login ? "browser" : "http");
    if (name == "http" && !options.login)
        return SourceChoice{.name = name, .factory = nullptr, .browser = std::nullopt};
    if (!program)
        return std::string(
            "no browser found: give --browser PATH (chromium, google-chrome or "
            "microsoft-edge)");
    browser::BrowserSourceOptions browser{
        .program = *program,
        .profile = options.profile ? std::filesystem::path(*options.profile)
                                   : browser::DefaultProfileFolder(platform::ProgramFolder()),
        .headless = options.headless};
    return SourceChoice{
        .name = "browser", .factory = browser::BrowserPageSources(browser), .browser = browser};
}

int RunLogin(const browser::BrowserSourceOptions& options, const SiteHosts& hosts,
             std::ostream& err, const std::function<bool()>& stopped) {
    if (!browser::MakePrivateFolder(options.profile)) {
        err << "jdrank-cli: cannot create the profile folder " << options.profile.string() << '\n';
        return 1;
    }
    err << "请在浏览器窗口中登录京东 (最多等待 5 分钟)...\n" << std::flush;
    const browser::LoginOutcome outcome = browser::Login(
        {.program = options.program, .profile = options.profile, .headless = options.headless},
        hosts, kLoginWait, stopped);
    if (!outcome.error.empty()) {
        err << "jdrank-cli: the browser could not start: " << outcome.error << '\n';
        return 1;
    }
    err << (outcome.loggedIn ? "已登录" : "未登录") << '\n';
    return outcome.loggedIn ? 0 : 3;
}

}  // namespace jdrank::cli
