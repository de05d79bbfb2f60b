#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace jdrank::platform {

// Offset of the first ill-formed UTF-8 sequence in `text`; npos when it is all valid.
// Several times faster than PCRE2's own check on markup (runs of ASCII go eight bytes at a time).
std::size_t FindInvalidUtf8(std::string_view text);

// `text` with every ill-formed UTF-8 sequence (each maximal invalid part, as the Unicode standard
// counts them) replaced by U+FFFD; valid text, a BOM included, comes back unchanged.
std::string ReplaceInvalidUtf8(std::string_view text);

}  // namespace jdrank::platform
