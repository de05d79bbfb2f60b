#pragma once

#include <string>
#include <vector>

namespace jdrank::platform {

enum class RedirectStep {
    Follow,
    Stop,       // the target's host is one the caller named: the redirect is handed back
    Downgrade,  // from https to anything else: refused
};

// Whether a redirect from the absolute address `from` to the absolute address `to` is followed.
// Host names compare without letter case.
RedirectStep DecideRedirect(const std::string& from, const std::string& to,
                            const std::vector<std::string>& stopHosts);

}  // namespace jdrank::platform
