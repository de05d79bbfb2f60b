/*
 * Picks the hosts a program searches. With the demo chosen it starts the demo site and points both
 * hosts at it; hosts given on the command line then override either one.
 */
#include "site_choice.h"

namespace jdrank {

std::optional<SiteHosts> ChooseHosts(const SiteChoice& choice, demo::DemoMarkup markup,
                                     std::unique_ptr<demo::DemoSite>& site) {
    SiteHosts hosts;
    if (choice.demo) {
        site = std::make_unique<demo::DemoSite>(markup);
        if (!site->Start())
            return std::nullopt;
        hosts = {site->Host(), site->Host()};
    }
    // A host that was not given keeps the value set above, which is the demo's when the demo runs.
    hosts.searchHost = choice.searchHost.value_or(hosts.searchHost);
    hosts.itemHost = choice.itemHost.value_or(hosts.itemHost);
    return hosts;
}

demo::DemoMarkup DemoMarkupFor(std::string_view source) {
    return source == "browser" ? demo::DemoMarkup::ScriptBuilt : demo::DemoMarkup::Mixed;
}

}  // namespace jdrank
