/*
 * Checks what RegexObject::Replace returns after a Search. With no argument it deletes each match.
 * A replacement string expands JavaScript-style dollar patterns against the last search. An empty
 * pattern matches at every character boundary of UTF-8 text.
 */
#include <gtest/gtest.h>

#include <string>

#include "regex/regex_object.h"

namespace jdrank {
namespace {

TEST(RegexObjectReplaceTest, RemovesEveryMatchByDefault) {
    RegexObject regex;
    regex.Search("<(.*?)>", "a<b>c<d>e");
    EXPECT_EQ(regex.Replace(), "ace");
    EXPECT_EQ(regex.MatchCount(), 2) << "Replace leaves the matches alone";
    regex.Search("<(.*?)>", "x<font\nclass>y");
    // The lazy dot does not cross the line feed, so nothing matches and the text comes back
    // unchanged.
    EXPECT_EQ(regex.Replace(), "x<font\nclass>y") << "a tag across a line feed stays";
}

TEST(RegexObjectReplaceTest, DollarPatternsAsInJavaScript) {
    const struct {
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"[$1]", "a[b]c"}, {"$2", "ac"},  {"$$", "a$c"},  {"$&$&", "abbc"},
        {"$`", "aac"},     {"$'", "acc"}, {"$3", "a$3c"}, {"$01", "abc"},
        {"$10", "ab0c"},   {"$", "a$c"},  {"$0", "a$0c"}, {"$x", "a$xc"},
    };
    RegexObject regex;
    // Group 1 captures b and optional group 2 takes no part. So $2 gives nothing, $3 names no
    // group and stays literal, and $10 falls back to $1 followed by 0.
    regex.Search("(b)(x)?", "abc");
    for (const auto& c : cases) {
        EXPECT_EQ(regex.Replace(c.replacement), c.expected) << c.replacement;
    }
}

TEST(RegexObjectReplaceTest, EmptyMatchesInsertBetweenCharacters) {
    RegexObject regex;
    regex.Search("", "中文");
    EXPECT_EQ(regex.Replace("-"), "-中-文-");
}

}  // namespace
}  // namespace jdrank
