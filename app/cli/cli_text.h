#pragma once

#include <string>
#include <string_view>

namespace jdrank::cli {

// `text` safe to print on a terminal: control characters (C0, DEL and the C1 range, so also
// every escape sequence a hostile page could carry) are shown as "\xNN" or "\u00NN".
std::string PrintableText(std::string_view text);

}  // namespace jdrank::cli
