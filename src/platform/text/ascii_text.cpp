/*
 * Implements the ASCII case-folding, search and trimming helpers. Every comparison goes through
 * the single-byte ToLower, so only A to Z are folded and all other bytes must match exactly.
 */
#include "platform/text/ascii_text.h"

#include <algorithm>

namespace jdrank::platform::ascii {

namespace {

bool SameLetter(char a, char b) {
    return ToLower(a) == ToLower(b);
}

}  // namespace

std::string ToLower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return ToLower(c); });
    return lower;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The four-iterator form also compares lengths, so "ab" and "abc" are unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameLetter);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::size_t FindNoCase(std::string_view text, std::string_view word, std::size_t from) {
    if (from > text.size())
        return std::string_view::npos;
    // from equal to the size is allowed and searches an empty range.
    const auto it = std::search(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(),
                                word.begin(), word.end(), SameLetter);
    // An empty word matches at from itself, so FindNoCase("abc", "", 3) gives 3, not npos.
    if (it == text.end() && !word.empty())
        return std::string_view::npos;
    return static_cast<std::size_t>(it - text.begin());
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
    return FindNoCase(text, part) != std::string_view::npos;
}

std::string_view Trim(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    // Empty text, or text made only of blanks, yields an empty view.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

}  // namespace jdrank::platform::ascii
