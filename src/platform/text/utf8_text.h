#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

// UTF-8 validation and repair, the one copy every layer uses.
namespace jdrank::platform {

inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";
inline constexpr std::string_view kWideSpace = "\u3000";  // the ideographic (full-width) space

// One step through UTF-8 bytes: the length of the well-formed character at the front, or of
// the maximal ill-formed prefix (at least one byte) that one U+FFFD replaces. `bytes` must not
// be empty.
struct Utf8Step {
    std::size_t length;
    bool valid;
};
Utf8Step NextUtf8Step(std::string_view bytes);

// Offset of the first ill-formed UTF-8 sequence in `text`; npos when it is all valid.
// Several times faster than PCRE2's own check on markup (runs of ASCII go eight bytes at a time).
std::size_t FindInvalidUtf8(std::string_view text);

// `text` with every ill-formed UTF-8 sequence (each maximal invalid part, as the Unicode standard
// counts them) replaced by U+FFFD; valid text, a BOM included, comes back unchanged.
std::string ReplaceInvalidUtf8(std::string_view text);

// `text` without leading and trailing blanks, each blank one of the (possibly multi-byte)
// sequences in `blanks`. Linear in the length of the text.
std::string_view TrimSequences(std::string_view text,
                               std::initializer_list<std::string_view> blanks);

// `text` without leading and trailing spaces and full-width spaces (U+3000).
std::string_view TrimSpacesAndWideSpaces(std::string_view text);

// `text` safe to show on a terminal or write into a line of a text file: control characters (C0,
// DEL and the C1 range, so also every escape sequence a hostile page could carry) are written as
// "\xNN" (C0 and DEL) or "\u00NN" (C1).
std::string EscapeControlCharacters(std::string_view text);

}  // namespace jdrank::platform
