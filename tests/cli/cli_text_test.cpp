#include "platform/text/printable_text.h"

#include <gtest/gtest.h>

namespace jdrank::cli {
namespace {

TEST(PrintableTextTest, ControlCharactersAreShownEscapedAndTheRestAsItIs) {
    const std::pair<std::string, std::string> cases[] = {
        {"Qarvo数码专营店", "Qarvo数码专营店"},
        // A window title set, a screen cleared, a bell: what a hostile shop name could carry.
        {"店\x1b]0;owned\x07铺", "店\\x1B]0;owned\\x07铺"},
        {"\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"tab\there\r\nnext", "tab\\x09here\\x0D\\x0Anext"},
        {"del\x7f", "del\\x7F"},
        // C1 controls, as UTF-8: CSI (U+009B) starts an escape sequence on some terminals.
        {"\xc2\x9b"
         "2J",
         "\\u009B2J"},
        {"\xc2\x80\xc2\x9f", "\\u0080\\u009F"},
        // Neighbours of the C1 range stay: no-break space, ¢, and a lone lead byte at the end.
        {"\xc2\xa0\xc2\xa2", "\xc2\xa0\xc2\xa2"},
        {"end\xc2", "end\xc2"},
        {"", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(PrintableText(text), shown) << shown;
}

}  // namespace
}  // namespace jdrank::cli
