#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/regex/find_matches.h"

namespace jdrank {

// Appends to `out` what `replacement` stands for at the 0-based `match` of `matches` in
// `subject`, with JavaScript's $ patterns: "$$" a dollar sign, "$&" the match, "$`" the text
// before it, "$'" the text after it, "$1".."$99" a capture group (empty when it took no part).
// Any other "$" is kept as it is.
void AppendSubstitution(std::string& out, std::string_view replacement, std::string_view subject,
                        const platform::MatchList& matches, std::size_t match);

}  // namespace jdrank
