#include "platform/text/printable_text.h"

#include <cstdio>

#include "platform/text/utf8_text.h"

namespace jdrank {

std::string PrintableText(std::string_view text) {
    return platform::EscapeControlCharacters(text);
}

std::string JsonPrintable(std::string_view json) {
    std::string printable;
    printable.reserve(json.size());
    char escape[8];
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto byte = static_cast<unsigned char>(json[i]);
        if (byte == 0x7F) {
            printable += "\\u007F";
        } else if (byte == 0xC2 && i + 1 < json.size() &&
                   static_cast<unsigned char>(json[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(json[i + 1]) <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned char>(json[++i]));
            printable += escape;
        } else {
            printable += static_cast<char>(byte);
        }
    }
    return printable;
}

}  // namespace jdrank
