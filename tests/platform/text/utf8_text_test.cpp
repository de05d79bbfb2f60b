/*
 * Checks the UTF-8 helpers. FindInvalidUtf8 and ReplaceInvalidUtf8 are tested on invalid
 * sequences. NextUtf8Step gives the byte length of the next character or invalid part and whether
 * it was valid. TrimSpacesAndWideSpaces strips ASCII spaces and U+3000 from both ends.
 */
#include "platform/text/utf8_text.h"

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
    // Offsets are in bytes; the stray-continuation case is at 7 because the two Chinese characters
    // take 6 bytes and x one.
    for (const auto& c : cases) {
        EXPECT_EQ(FindInvalidUtf8(c.text), c.expected) << c.text;
    }
}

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
    // Each kFffd stands for one maximal invalid part, so a well-started but cut-off sequence costs
    // one kFffd while overlong and surrogate forms cost one per byte.
    for (const auto& c : cases) {
        EXPECT_EQ(ReplaceInvalidUtf8(c.text), c.expected) << c.text;
    }
}

// A truncated but well-started sequence is stepped over whole (length 2), while one that goes
// wrong at its second byte is stepped over one byte at a time, matching the parts
// ReplaceInvalidUtf8 replaces.
TEST(Utf8CheckTest, StepsOverOneCharacterOrOneInvalidPart) {
    const struct {
        std::string text;
        std::size_t length;
        bool valid;
    } cases[] = {
        {"a中", 1, true},   {"中a", 3, true},       {"\xF0\x9F\x98\x80", 4, true},
        {"\x80", 1, false}, {"\xE4\xB8", 2, false}, {"\xE0\x80\xAF", 1, false},
    };
    for (const auto& c : cases) {
        const auto step = NextUtf8Step(c.text);
        EXPECT_EQ(step.length, c.length) << c.text;
        EXPECT_EQ(step.valid, c.valid) << c.text;
    }
}

// Only the ASCII space and U+3000 count as blanks; anything else, including an incomplete U+3000
// sequence, ends the trim.
TEST(Utf8TrimTest, DropsSpacesAndWideSpacesAtBothEnds) {
    const struct {
        std::string_view text, expected;
    } cases[] = {
        {"", ""},
        {" \u3000 ", ""},
        {"\u3000 手机 支架\u3000 ", "手机 支架"},
        {"\t x \t", "\t x \t"},        // tabs are not spaces here
        {"\xE3\x80 x", "\xE3\x80 x"},  // half a wide space stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrimSpacesAndWideSpaces(c.text), c.expected) << c.text;
}

// About a megabyte of blanks on both sides; a trim that rescanned or copied once per blank would
// take quadratic time here.
TEST(Utf8TrimTest, MegabytesOfBlanksTrimInOnePass) {
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text += i % 2 == 0 ? " " : "\u3000";  // 800 000 bytes
    text += "名称";
    // 200000 trailing spaces exercise the right end as well.
    text += std::string(200000, ' ');
    EXPECT_EQ(TrimSpacesAndWideSpaces(text), "名称");
}

}  // namespace
}  // namespace jdrank::platform
