#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/regex/compiled_regex.h"

namespace jdrank::platform {

// Where the matches of one scan lie in the subject, as byte offsets: for every match the start
// and end of the whole match, then of each capture group (kUnset for a group that took no part).
struct MatchList {
    static constexpr std::size_t kUnset = static_cast<std::size_t>(-1);

    std::size_t groupCount = 0;
    std::vector<std::size_t> offsets;

    std::size_t Count() const { return offsets.size() / Stride(); }
    // [start, end) of `group` (0 = the whole match) of the 0-based `match`; both checked by
    // the caller.
    std::pair<std::size_t, std::size_t> Span(std::size_t match, std::size_t group) const {
        const std::size_t at = match * Stride() + 2 * group;
        return {offsets[at], offsets[at + 1]};
    }
    std::size_t Stride() const { return 2 * (groupCount + 1); }
};

enum class ScanStatus {
    Complete,     // every match was found
    Aborted,      // the match limit (or the memory for backtracking) ran out: the scan stopped
                  // there, the matches found before it stand
    InvalidUtf8,  // the subject is not valid UTF-8: nothing was matched
};

struct ScanResult {
    MatchList matches;
    ScanStatus status = ScanStatus::Complete;
};

// Every match of `regex` in `subject` from left to right (only the first unless `global`). After
// an empty match the next search must not match empty at the same place; failing that, it starts
// one character further on (PCRE2's and Perl's way of stepping). The subject is checked for valid
// UTF-8 once, before the first match call. Each call is bounded by a match limit, so that a
// pathological pattern or page ends the scan instead of hanging it.
ScanResult FindMatches(const CompiledRegex& regex, std::string_view subject, bool global = true);

}  // namespace jdrank::platform
