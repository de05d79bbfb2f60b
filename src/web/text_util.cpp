/*
 * Byte-string helpers: a search with optional case folding, splitting and joining at a separator,
 * and a forgiving integer reader that cannot overflow.
 */
#include "web/text_util.h"

#include <algorithm>
#include <climits>

#include "platform/text/ascii_text.h"

namespace jdrank::text {

std::size_t Find(std::string_view text, std::string_view word, std::size_t from, bool ignoreCase) {
    return ignoreCase ? platform::ascii::FindNoCase(text, word, from) : text.find(word, from);
}

std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    // An empty separator would match at every position, so the whole text is returned as one part.
    if (separator.empty())
        return {text};
    std::size_t start = 0;
    for (auto pos = text.find(separator); pos != std::string_view::npos;
         pos = text.find(separator, start)) {
        // Empty parts are kept: Split("a;;b", ";") gives "a", "", "b", and Join with ";" rebuilds
        // the text.
        parts.push_back(text.substr(start, pos - start));
        start = pos + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

std::string Join(const std::vector<std::string_view>& parts, std::string_view separator) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += parts[i];
    }
    return joined;
}

int ParseInt(std::string_view text) {
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos)
        return 0;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping at INT_MAX + 1 keeps value * 10 far from long long overflow while still letting
        // "-2147483648" become INT_MIN. "99999999999" stops at 2147483648 and is clamped to
        // INT_MAX.
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX + 1LL);
    }
    if (negative)
        value = -value;
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace jdrank::text
