/*
 * Turns a front end's SourceAsk into the page source the searches read through: the named source,
 * or one picked from whether a browser program is found. Plain HTTP comes back with a null factory
 * and no browser options; the browser gets its program, profile, window and cool-down file.
 */
#include "browser/source_choice.h"

#include "browser/browser_finder.h"
#include "browser/cool_down.h"

namespace jdrank::browser {

std::variant<SourceChoice, SourceProblem> ChooseSource(const SourceAsk& ask) {
    const auto program = FindBrowser(ask.browser);
    if (ask.browser && !program)
        return SourceProblem::NoSuchBrowser;
    const std::string name =
        ask.source.value_or(program && !ask.otherSite && !ask.login ? "browser" : "http");
    // A login ask skips this return even when "http" is named, so it always needs a browser
    // program.
    if (name == "http" && !ask.login)
        return SourceChoice{.name = name, .factory = nullptr, .browser = std::nullopt};
    if (!program)
        return SourceProblem::NoBrowserFound;
    BrowserSourceOptions browser{
        .program = *program,
        .profile = ask.profile.value_or(DefaultProfileFolder(ask.programFolder)),
        .headless = ask.headless,
        .window = ask.window,
        .coolDownFile =
            ask.programFolder.empty() ? std::filesystem::path() : CoolDownFileIn(ask.programFolder),
        .ignoreCoolDown = ask.ignoreCoolDown};
    return SourceChoice{
        .name = "browser", .factory = BrowserPageSources(browser), .browser = browser};
}

}  // namespace jdrank::browser
