#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace jdrank {

// What a search's pages were read with, as its source saw it.
struct ReadingContext {
    // The delivery region the site used ("P-C-D-T"): the browser source reads it from the page's
    // list request; the plain source says the one it sent. Empty when not known.
    std::string region{};
    // The browser and its version ("Chrome/156.0.7444.59"); empty for plain requests.
    std::string browser{};
    // Whether the session was logged in; nullopt when not known.
    std::optional<bool> loggedIn{};
    // The browser profile rests until then after the site blocked it; nullopt when it does not.
    std::optional<std::chrono::system_clock::time_point> coolDownUntil{};

    bool operator==(const ReadingContext&) const = default;
};

}  // namespace jdrank
