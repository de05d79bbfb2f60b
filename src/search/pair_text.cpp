/*
 * Trims ASCII blanks and ideographic spaces off both ends of a text, in any mix.
 */
#include "search/pair_text.h"

namespace jdrank {

namespace {

constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

bool IsAsciiBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string TrimmedPairText(std::string_view text) {
    // Repeats until a pass removes nothing, since the two kinds can alternate: space, ideographic
    // space, space, x needs two passes.
    for (bool changed = true; changed && !text.empty();) {
        changed = false;
        if (IsAsciiBlank(text.front()) || IsAsciiBlank(text.back())) {
            if (IsAsciiBlank(text.front()))
                text.remove_prefix(1);
            // Checked again because removing the front may have emptied a one-character text.
            if (!text.empty() && IsAsciiBlank(text.back()))
                text.remove_suffix(1);
            changed = true;
        }
        if (text.starts_with(kIdeographicSpace)) {
            text.remove_prefix(kIdeographicSpace.size());
            changed = true;
        }
        if (text.ends_with(kIdeographicSpace)) {
            text.remove_suffix(kIdeographicSpace.size());
            changed = true;
        }
    }
    return std::string(text);
}

}  // namespace jdrank
