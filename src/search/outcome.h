#pragma once

#include <string_view>

namespace jdrank {

// How a fetch ended: it came, it failed (transport error, bad status, no marker), or the site
// blocked it (login wall, verification or rate limit). A lookup the search never ran is skipped.
enum class Outcome { Ok, Failed, Blocked, Skipped };

// "ok", "failed", "blocked", "skipped": the texts of reports and stored runs.
constexpr std::string_view OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Ok:
            return "ok";
        case Outcome::Failed:
            return "failed";
        case Outcome::Blocked:
            return "blocked";
        case Outcome::Skipped:
            return "skipped";
    }
    return "failed";
}

}  // namespace jdrank
