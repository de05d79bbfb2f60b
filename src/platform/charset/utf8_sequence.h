#pragma once

#include <cstddef>
#include <string_view>

namespace jdrank::platform {

// One step through UTF-8 bytes: the length of the well-formed character at the front, or of
// the maximal ill-formed prefix (at least one byte) that one U+FFFD replaces.
struct Utf8Step {
    std::size_t length;
    bool valid;
};

Utf8Step NextUtf8Step(std::string_view bytes);

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";

}  // namespace jdrank::platform
