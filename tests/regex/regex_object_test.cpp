/*
 * Checks RegexObject. Search runs a pattern over a UTF-8 subject and keeps its matches, which are
 * read back by match and group number from 1, with byte offsets. The cases cover case and line
 * options, the quote marker, invalid patterns and invalid UTF-8, and the backtracking limit.
 * Copies keep the results of the last search, and objects are used from several threads at once.
 */
#include "regex/regex_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace jdrank {
namespace {

// One parameterized search. Only case sensitivity and the quote marker vary, since the test passes
// true for the two flags between them.
struct GroupCase {
    const char* name;
    std::string pattern;
    std::string subject;
    bool caseSensitive;
    bool quoteMarker;
    int matchCount;
    // An empty vector checks no groups. A group that took no part in its match reads as an empty
    // string.
    std::vector<std::string> firstGroups;  // group 1 of each match
};

class RegexObjectGroupTest : public testing::TestWithParam<GroupCase> {};

TEST_P(RegexObjectGroupTest, CountsMatchesAndTakesGroupOne) {
    const GroupCase& c = GetParam();
    RegexObject regex;
    // The two fixed true arguments turn on multiline and collecting every match, as the positional
    // calls further down show by turning each off.
    EXPECT_TRUE(regex.Search(c.pattern, c.subject, c.caseSensitive, true, true, c.quoteMarker));
    EXPECT_EQ(regex.MatchCount(), c.matchCount);
    for (std::size_t m = 0; m < c.firstGroups.size(); ++m) {
        EXPECT_EQ(regex.SubMatchText(static_cast<int>(m) + 1, 1), c.firstGroups[m]) << m + 1;
    }
}

// The lazy .*? stops at the first >, giving two tags. A dot takes a whole Chinese character, not
// one byte. With the quote marker, #引号 in the pattern stands for a double quote, so without it
// nothing matches.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegexObjectGroupTest,
    testing::Values(
        GroupCase{"ShortestTags", "<(.*?)>", "a<b>c<d>e", false, false, 2, {"b", "d"}},
        GroupCase{"IgnoresCaseByDefault", "abc", "xABCx", false, false, 1, {}},
        GroupCase{"CaseSensitive", "abc", "xABCx", true, false, 0, {}},
        GroupCase{"DotStopsAtLineFeed", "a.b", "a\nb", false, false, 0, {}},
        GroupCase{"ClassCrossesLineFeed", "a[\\s\\S]b", "a\nb", false, false, 1, {}},
        GroupCase{"DotIsOneChineseCharacter", "(.)元", "价格五元", false, false, 1, {"五"}},
        GroupCase{"GroupThatTookNoPart", "a(x)?b", "ab", false, false, 1, {""}},
        GroupCase{"QuoteMarker", "href=#引号(.*?)#引号", "href=\"x\"", false, true, 1, {"x"}},
        GroupCase{"QuoteMarkerOff", "href=#引号(.*?)#引号", "href=\"x\"", false, false, 0, {}}),
    [](const testing::TestParamInfo<GroupCase>& info) { return info.param.name; });

// Positions count bytes, and each Chinese character and the full-width comma take 3 bytes in
// UTF-8. Match 2 starts at 18 (5 characters of 3 bytes, then 价), its group 2 at 24, and match 1's
// group 1 at 6.
TEST(RegexObjectTest, PositionsAreByteOffsetsOfTheMatchAndOfTheGroup) {
    RegexObject regex;
    regex.Search("格(.)(元)", "价格五元，价格六元");
    long position = 0;
    EXPECT_EQ(regex.MatchText(2, &position), "格六元");
    EXPECT_EQ(position, 18);
    EXPECT_EQ(regex.SubMatchText(2, 2, &position), "元");
    EXPECT_EQ(position, 24);
    EXPECT_EQ(regex.SubMatchText(1, 1, &position), "五");
    EXPECT_EQ(position, 6);
}

TEST(RegexObjectTest, NoSuchMatchOrGroupGivesEmptyTextAndNoPosition) {
    RegexObject regex;
    regex.Search("a(x)?(b)", "ab");
    ASSERT_EQ(regex.SubMatchCount(), 2);
    // There is one match, so matches 0 and 2 are out of range; there are two groups, so groups 0
    // and 3 are too. Pair 1,1 is the optional group that took no part, which also reports -1.
    const struct { int match, group; } cases[] = {{0, 1}, {2, 1}, {1, 0}, {1, 3}, {1, 1}, {-1, -1}};
    for (const auto& c : cases) {
        long position = 99;
        EXPECT_EQ(regex.SubMatchText(c.match, c.group, &position), "");
        EXPECT_EQ(position, -1) << c.match << "," << c.group;
    }
    long position = 99;
    EXPECT_EQ(regex.MatchText(2, &position), "");
    EXPECT_EQ(position, -1);
}

TEST(RegexObjectTest, InvalidPatternAndEmptyObjectGiveNothing) {
    RegexObject fresh;
    EXPECT_EQ(fresh.MatchCount(), 0);
    EXPECT_EQ(fresh.GetPattern(), "");
    EXPECT_EQ(fresh.Replace(), "");
    EXPECT_EQ(fresh.MatchText(1), "");

    RegexObject regex;
    ASSERT_TRUE(regex.Search("(a)", "a"));
    // A failed compile clears the earlier results but still stores the new pattern, as the last
    // check reads.
    EXPECT_FALSE(regex.Search("(", "a(b"));
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.SubMatchCount(), 0);
    EXPECT_EQ(regex.MatchText(1), "");
    EXPECT_EQ(regex.Replace(), "");
    EXPECT_EQ(regex.GetPattern(), "(");
}

TEST(RegexObjectTest, OptionsReachTheEngine) {
    RegexObject regex;
    regex.Search("^b", "a\nb", {.multiline = false});
    EXPECT_EQ(regex.MatchCount(), 0) << "single-line";
    regex.Search("b", "bbb", kFirstMatchOnly);
    EXPECT_EQ(regex.MatchCount(), 1) << "first match only";
    // Replace substitutes only the matches the last search kept, so one match in bbb becomes xbb.
    EXPECT_EQ(regex.Replace("x"), "xbb");
    regex.Search("x#引号", "x\"", {.quoteMarker = true});
    EXPECT_EQ(regex.GetPattern(), "x\"");
    // The positional form passes the same options.
    regex.Search("^b", "a\nb", false, false);
    EXPECT_EQ(regex.MatchCount(), 0);
    regex.Search("b", "bbb", false, true, false);
    EXPECT_EQ(regex.MatchCount(), 1);
}

// Each invalid sequence is read as one U+FFFD. The lone leading byte matches the dot at offset 0.
// The cut-off trailing pair stays as U+FFFD in Replace's result once the match before it is
// removed.
TEST(RegexObjectTest, InvalidUtf8IsMatchedAsReplacementCharacters) {
    RegexObject regex;
    EXPECT_TRUE(regex.Search("(.)b",
                             "\xFF"
                             "b\xE4\xB8"));
    long position = 0;
    EXPECT_EQ(regex.SubMatchText(1, 1, &position), "\uFFFD");
    EXPECT_EQ(position, 0);
    EXPECT_EQ(regex.Replace(), "\uFFFD");
}

TEST(RegexObjectTest, CatastrophicPatternEndsTheSearchKeepingEarlierMatches) {
    RegexObject regex;
    // Nested + before $ backtracks without end on 40 a's followed by b. The search stops at the
    // limit and returns false but keeps the x match it found first.
    EXPECT_FALSE(regex.Search("x|(a+)+$", "x" + std::string(40, 'a') + "b"));
    EXPECT_TRUE(regex.MatchLimitHit());
    EXPECT_EQ(regex.MatchCount(), 1);
    EXPECT_EQ(regex.MatchText(1), "x");
    RegexObject copy = regex;
    EXPECT_TRUE(copy.MatchLimitHit()) << "copies share the last search's outcome";
}

TEST(RegexObjectTest, MatchLimitIsHitOnlyByTheSearchThatRanIntoIt) {
    RegexObject regex;
    EXPECT_FALSE(regex.MatchLimitHit()) << "no search yet";
    EXPECT_FALSE(regex.Search("(", "a")) << "invalid pattern";
    EXPECT_FALSE(regex.MatchLimitHit());
    regex.Search("(a+)+$", std::string(40, 'a') + "b");
    ASSERT_TRUE(regex.MatchLimitHit());
    EXPECT_TRUE(regex.Search("a", "bab"));
    EXPECT_FALSE(regex.MatchLimitHit()) << "a later complete search clears it";
    // Search returns true for a search that ran to its end even without a match; only the limit,
    // or an invalid pattern, makes it false.
    EXPECT_TRUE(regex.Search("z", "bab"));
    EXPECT_FALSE(regex.MatchLimitHit()) << "no match is not the limit";
}

TEST(RegexObjectTest, ProductBlockGroups) {
    // The lazy [\s\S]*? crosses line feeds, so each of the two joined blocks gives one match, and
    // group 6 stops at the first #.
    const std::string pattern =
        "<em>￥</em><i>([\\s\\S]*?)</i></strong>([\\s\\S]*?)<em>([\\s\\S]*?)</em>"
        "([\\s\\S]*?)</i>\n([\\s\\S]*?)//item.jd.com/([\\s\\S]*?)#";
    const std::string block =
        "<li class=\"gl-item\"><strong><em>￥</em><i>59.90</i></strong>\n<div class=\"p-name\">"
        "<em>数码<font class=\"skcolor_ljg\">手机</font>\t </em>\n<i>促销</i>\n</a>"
        "<a href=\"//item.jd.com/100012.html#comment\">";
    RegexObject regex;
    regex.Search(pattern, block + block);
    ASSERT_EQ(regex.MatchCount(), 2);
    EXPECT_EQ(regex.SubMatchText(2, 1), "59.90");
    EXPECT_EQ(regex.SubMatchText(2, 3), "数码<font class=\"skcolor_ljg\">手机</font>\t ");
    EXPECT_EQ(regex.SubMatchText(2, 6), "100012.html");
}

TEST(RegexObjectTest, CopiesShareMatchesAndKeepTheirOwnSubject) {
    auto original = std::make_unique<RegexObject>();
    original->Search("<(.*?)>", "a<b>c<d>e");
    RegexObject copied(*original);
    RegexObject assigned;
    assigned = *original;
    original->Search("x", "xx");
    EXPECT_EQ(original->MatchCount(), 2);
    original.reset();
    // Replace with no argument removes each match, giving ace. These values outlive the original's
    // new search and its destruction.
    for (const RegexObject* regex : {&copied, &assigned}) {
        EXPECT_EQ(regex->MatchCount(), 2);
        EXPECT_EQ(regex->SubMatchText(2, 1), "d");
        EXPECT_EQ(regex->GetPattern(), "<(.*?)>");
        EXPECT_EQ(regex->Replace(), "ace");
    }
}

TEST(RegexObjectTest, ObjectsOnSeveralThreadsAtOnce) {
    RegexObject shared;
    shared.Search("(\\d+)元", "价格5元，7元");
    std::vector<std::thread> threads;
    std::vector<std::string> results(4);
    for (int t = 0; t < 4; ++t) {
        // Each thread copies the shared object and also searches with its own. Match 2 of the
        // shared search is 7, and the thread's last search is on 49元, so every result is 749.
        threads.emplace_back([&, t] {
            const RegexObject copy(shared);
            RegexObject own;
            for (int i = 0; i < 50; ++i) {
                own.Search("(\\d+)元", std::to_string(i) + "元");
            }
            results[t] = copy.SubMatchText(2, 1) + own.SubMatchText(1, 1);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (const std::string& result : results) {
        EXPECT_EQ(result, "749");
    }
}

}  // namespace
}  // namespace jdrank
