/*
 * Checks FindInvalidUtf8, which gives the byte offset of the first invalid sequence or npos when
 * there is none, and ReplaceInvalidUtf8, which puts kFffd in place of each maximal invalid part.
 */
#include "platform/regex/utf8_check.h"

#include <gtest/gtest.h>

#include <string>

namespace jdrank::platform {
namespace {

constexpr std::size_t npos = std::string_view::npos;
const std::string kFffd = "\xEF\xBF\xBD";

TEST(Utf8CheckTest, FindsTheFirstInvalidSequence) {
    const struct {
        std::string text;
        std::size_t expected;
    } cases[] = {
        {"", npos},
        {"plain ascii, longer than one word", npos},
        {"价格五元 \xF0\x9F\x98\x80 \xEF\xBB\xBF", npos},
        {"0123456789abc\xFF", 13},  // after the word-at-a-time run
        {"中文x\x80", 7},           // stray continuation byte
        {"ab\xE4\xB8", 2},          // cut off at the end
        {"\xC0\x80", 0},            // overlong
        {"\xED\xA0\x80", 0},        // surrogate
        {"\xF4\x90\x80\x80", 0},    // above U+10FFFF
    };
    // Offsets count bytes: in "中文x\x80" the two characters take 6 bytes and x the seventh, so the
    // stray byte is at 7.
    for (const auto& c : cases) {
        EXPECT_EQ(FindInvalidUtf8(c.text), c.expected) << c.text;
    }
}

// Valid input comes through unchanged, and a cut-off sequence that is a valid start becomes a
// single kFffd, while the overlong and surrogate forms become one kFffd per byte.
TEST(Utf8CheckTest, ReplacesEachMaximalInvalidPart) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "价格",
         "\xEF\xBB\xBF"
         "价格"},
        {"a\xFF"
         "b",
         "a" + kFffd + "b"},
        {"ab\xE4\xB8", "ab" + kFffd},
        {"\xE4\xB8"
         "a中",
         kFffd + "a中"},
        {"\xC0\x80", kFffd + kFffd},
        {"\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"\xF0\x9F\x98", kFffd},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceInvalidUtf8(c.text), c.expected) << c.text;
    }
}

}  // namespace
}  // namespace jdrank::platform
