#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <variant>

#include "browser/browser_page_source.h"
#include "browser/source_choice.h"
#include "cli_options.h"
#include "search/page_source.h"
#include "search/search_request.h"

namespace jdrank::cli {

using browser::SourceChoice;

// The source the options ask for. Without --source: the browser when one is found, but plain
// HTTP for the demo and for other hosts (mirrors and stand-ins serve the older markups). A usage
// error text when --browser names no program, or the browser is asked for and none is found.
std::variant<SourceChoice, std::string> ChooseSource(const CliOptions& options);

// --login: opens the browser at the login page of `hosts` and waits up to five minutes, or until
// `stop`, for the session. 0 when logged in, 3 when not, 1 when the browser cannot start.
int RunLogin(const browser::BrowserSourceOptions& browser, const SiteHosts& hosts,
             std::ostream& err, const std::function<bool()>& stopped);

}  // namespace jdrank::cli
