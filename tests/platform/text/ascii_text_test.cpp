/*
 * Checks the ascii helpers. Case folding and case-insensitive comparison touch only the letters
 * A–Z and a–z. FindNoCase searches from a start offset. Trim strips either a default or a named
 * set of blank bytes.
 */
#include "platform/text/ascii_text.h"

#include <gtest/gtest.h>

namespace jdrank::platform::ascii {
namespace {

constexpr std::size_t npos = std::string_view::npos;

TEST(AsciiTextTest, LowerCaseTouchesOnlyAsciiLetters) {
    EXPECT_EQ(ToLower("AbZ@[`{ 09"), "abz@[`{ 09");
    // The bytes of multi-byte UTF-8 characters, an upper-case non-ASCII letter among them, are
    // left as they are.
    EXPECT_EQ(ToLower("京东ÄBC"), "京东Äbc");
}

TEST(AsciiTextTest, ComparisonsIgnoreLetterCaseOnly) {
    EXPECT_TRUE(EqualsNoCase("Content-Type", "content-TYPE"));
    EXPECT_FALSE(EqualsNoCase("ab", "abc"));
    EXPECT_FALSE(EqualsNoCase("@", "`"));  // 0x40 and 0x60 differ by the case bit only
    EXPECT_TRUE(StartsWithNoCase("HTTPS://x", "https://"));
    EXPECT_FALSE(StartsWithNoCase("http", "https"));
    EXPECT_TRUE(ContainsNoCase("Main Window", "WIN"));
    // An empty word is found in any text.
    EXPECT_TRUE(ContainsNoCase("x", ""));
}

TEST(AsciiTextTest, FindStartsAtTheGivenPosition) {
    const struct {
        std::string_view text, word;
        std::size_t from, expected;
    } cases[] = {
        {"aXbxc", "x", 0, 1}, {"aXbxc", "x", 2, 3}, {"aXbxc", "y", 0, npos},
        {"abc", "", 3, 3},    {"abc", "", 4, npos}, {"abc", "C", 4, npos},
    };
    // An empty word is found at from as long as from ≤ size, so 3 in "abc" gives 3; any from past
    // the end gives npos, even for a word that is present.
    for (const auto& c : cases)
        EXPECT_EQ(FindNoCase(c.text, c.word, c.from), c.expected) << c.text << " " << c.word;
}

TEST(AsciiTextTest, TrimTakesANamedSetOfBlanks) {
    EXPECT_EQ(Trim(" \tx y\t "), "x y");
    // The default set takes space and tab but not CR or LF, so trimming stops at once here;
    // kHttpBlanks takes all four.
    EXPECT_EQ(Trim("\r\n x \r\n"), "\r\n x \r\n");
    EXPECT_EQ(Trim("\r\n x \r\n", kHttpBlanks), "x");
    EXPECT_EQ(Trim(" \t ", kHttpBlanks), "");
    EXPECT_EQ(Trim(""), "");
}

}  // namespace
}  // namespace jdrank::platform::ascii
