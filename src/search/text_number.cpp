/*
 * Turns text into numbers in two ways. TextToNumber is lenient: it copies the leading numeric
 * prefix into a clean string and parses that with from_chars, and TextToCount truncates that value
 * and clamps it to int. WholeNumberIn, PageCount and PriceBound are strict: after trimming, the
 * whole text must parse, or they give nullopt.
 */
#include "search/text_number.h"

#include <charconv>
#include <cmath>

#include "platform/text/ascii_text.h"
#include "search/search_request.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace jdrank {

double TextToNumber(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    std::string number;
    // from_chars takes no leading '+', so a plus is skipped and only a minus is copied.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        if (text[pos] == '-')
            number += '-';
        ++pos;
    }
    bool digits = false;
    bool point = false;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits = true;
            number += c;
        } else if (c == '.' && !point) {
            point = true;
            number += c;
        } else {
            break;
        }
    }
    // A sign or a point with no digits, such as "-" or ".", gives 0.
    if (!digits)
        return 0.0;
    double value = 0.0;
    // On result_out_of_range from_chars leaves value unwritten, so it stays 0.0.
    std::from_chars(number.data(), number.data() + number.size(), value);
    return value;
}

int TextToCount(std::string_view text) {
    // Truncates toward zero: "-3.7" gives -3, and "2500000000" clamps to INT_MAX.
    const double value = std::trunc(TextToNumber(text));
    if (value >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

std::optional<int> WholeNumberIn(std::string_view text, int min, int max) {
    text = platform::ascii::Trim(text);
    int value = 0;
    // from_chars rejects a '+' sign, and the end check rejects trailing text: "+5" and "5x" both
    // give nullopt.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min ||
        value > max)
        return std::nullopt;
    return value;
}

std::optional<int> PageCount(std::string_view text) {
    return WholeNumberIn(text, kMinPages, kMaxPages);
}

std::optional<double> PriceBound(std::string_view text) {
    text = platform::ascii::Trim(text);
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace jdrank
