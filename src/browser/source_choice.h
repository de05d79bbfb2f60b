#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "browser/browser_page_source.h"
#include "search/page_source.h"

namespace jdrank::browser {

// What a front end asks of the page source, from its options or its settings.
struct SourceAsk {
    std::optional<std::string> source = std::nullopt;   // "http" or "browser"; none: chosen here
    std::optional<std::string> browser = std::nullopt;  // the browser's path; none: on the PATH
    std::optional<std::filesystem::path> profile = std::nullopt;  // none: the default folder
    std::filesystem::path programFolder = {};  // where the default profile folder lies
    bool headless = false;
    std::optional<BrowserWindow> window = std::nullopt;  // where a shown window opens
    // The demo or hosts of the front end's own (mirrors and stand-ins serve the older markups):
    // plain HTTP unless the browser is asked for.
    bool otherSite = false;
    bool login = false;           // the browser is wanted for the login, whatever the source
    bool ignoreCoolDown = false;  // read even while the profile rests after a block
};

// Where the searches read their pages: "http" or "browser", the factory the engine gets, and
// the browser's options when it is the browser.
struct SourceChoice {
    std::string name;
    PageSourceFactory factory;  // null: plain HTTP
    std::optional<BrowserSourceOptions> browser;
};

// Why no source could be chosen: the browser path names no program, or the browser is wanted
// and none is found.
enum class SourceProblem { NoSuchBrowser, NoBrowserFound };

// The source `ask` asks for. Without a source named: the browser when one is found, but plain
// HTTP for another site. The login always takes the browser.
std::variant<SourceChoice, SourceProblem> ChooseSource(const SourceAsk& ask);

}  // namespace jdrank::browser
