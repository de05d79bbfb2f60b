#pragma once

#include <string>
#include <string_view>

namespace jdrank {

// `text` safe to print on a terminal or show in a window: control characters (C0, DEL and the C1
// range, so also every escape sequence a hostile page could carry) are shown as "\xNN" or "\u00NN".
std::string PrintableText(std::string_view text);

// A JSON document safe to print on a terminal and still the same document: DEL and the C1 range,
// which a JSON writer leaves as they are, become "\u007F" and "\u0080" to "\u009F" (they can only
// stand inside strings, where the escapes mean the same). C0 controls must already be escaped.
std::string JsonPrintable(std::string_view json);

}  // namespace jdrank
