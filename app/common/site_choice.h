#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "demosite/demo_site.h"
#include "search/search_request.h"

namespace jdrank {

// Where a program's searches go, as its command line chose.
struct SiteChoice {
    bool demo = false;  // start the built-in demo site and search it
    std::optional<std::string> searchHost{};
    std::optional<std::string> itemHost{};
};

// The hosts to search: the demo site's (started here and kept in `site`) or the real site's,
// then the hosts given. Nullopt when the demo site could not be started.
std::optional<SiteHosts> ChooseHosts(const SiteChoice& choice, demo::DemoMarkup markup,
                                     std::unique_ptr<demo::DemoSite>& site);

// The demo site's markup for a page source: today's script-built search for the browser, every
// markup the site has used over plain HTTP, mixed, otherwise.
demo::DemoMarkup DemoMarkupFor(std::string_view source);

}  // namespace jdrank
