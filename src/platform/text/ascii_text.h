#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// ASCII-only text helpers: letter case and blanks. Bytes above 0x7F are never changed, so UTF-8
// text passes through untouched.
namespace jdrank::platform::ascii {

// Named sets of blank bytes for Trim.
inline constexpr std::string_view kSpaceTab = " \t";
inline constexpr std::string_view kHttpBlanks = " \t\r\n";

constexpr char ToLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string ToLower(std::string_view text);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
// Position of `word` in `text` at or after `from`, letters compared without case; npos when
// absent or when `from` is past the end.
std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from = 0);
bool ContainsNoCase(std::string_view text, std::string_view part);

// `text` without leading and trailing bytes from `blanks`.
std::string_view Trim(std::string_view text, std::string_view blanks = kSpaceTab);

}  // namespace jdrank::platform::ascii
