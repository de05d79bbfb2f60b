/*
 * Checks CompiledRegex::Compile and FindMatches, with every span given as a begin and end byte
 * offset into a UTF-8 subject. The parameterised ScanTest pairs a pattern, subject, options and
 * global flag with the whole-match spans expected. The other tests cover capture group spans,
 * refused patterns, invalid UTF-8, a backtracking limit and a deep repetition. RegexOptions
 * defaults to caseless and multiline, as kCaseSensitive and kSingleLine each switch one of them
 * off.
 */
#include "platform/regex/find_matches.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace jdrank::platform {
namespace {

using Span = std::pair<std::size_t, std::size_t>;
using Spans = std::vector<Span>;

// Span(m, 0) is group 0, the whole match, so this reduces a MatchList to one span per match.
Spans WholeMatches(const MatchList& list) {
    Spans spans;
    for (std::size_t m = 0; m < list.Count(); ++m) {
        spans.push_back(list.Span(m, 0));
    }
    return spans;
}

// name becomes the test's suffix through the lambda that ends the suite, so it must be a valid
// test-name identifier.
struct ScanCase {
    const char* name;
    std::string pattern;
    std::string subject;
    RegexOptions options;
    bool global;
    Spans expected;
};

class ScanTest : public testing::TestWithParam<ScanCase> {};

// Every case must end Complete, so none may run into a limit or invalid input.
TEST_P(ScanTest, FindsEveryMatchInOrder) {
    const ScanCase& c = GetParam();
    const auto regex = CompiledRegex::Compile(c.pattern, c.options);
    ASSERT_NE(regex, nullptr);
    const ScanResult result = FindMatches(*regex, c.subject, c.global);
    EXPECT_EQ(result.status, ScanStatus::Complete);
    EXPECT_EQ(WholeMatches(result.matches), c.expected);
}

const RegexOptions kDefault{};
// Designated initializers change one field and leave the rest at their defaults.
const RegexOptions kCaseSensitive{.caseless = false};
const RegexOptions kSingleLine{.multiline = false};

// Worked case: a* on "baaa" matches empty at 0 before b, then the run 1..4, then empty at 4. After
// an empty match the scan moves one whole character on, so in 中文 the empty matches fall at 0, 3
// and 6, never inside a three-byte character.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanTest,
    testing::Values(
        ScanCase{"EmptyMatchesAroundARun", "a*", "baaa", kDefault, true, {{0, 0}, {1, 4}, {4, 4}}},
        ScanCase{"EmptyMatchesStepWholeCharacters",
                 "",
                 "中文",
                 kDefault,
                 true,
                 {{0, 0}, {3, 3}, {6, 6}}},
        ScanCase{"EmptyThenNonEmptyAtTheSamePlace",
                 "x*",
                 "中x",
                 kDefault,
                 true,
                 {{0, 0}, {3, 4}, {4, 4}}},
        ScanCase{"FirstOnlyWhenNotGlobal", "a", "aa", kDefault, false, {{0, 1}}},
        ScanCase{"DotSkipsLineFeed", ".", "a\nb", kDefault, true, {{0, 1}, {2, 3}}},
        ScanCase{"DotTakesCarriageReturn", "a.b", "a\rb", kDefault, true, {{0, 3}}},
        ScanCase{"DotTakesAWholeCharacter", "格.", "价格五元", kDefault, true, {{3, 9}}},
        ScanCase{"CaselessByDefault", "abc", "xABCx", kDefault, true, {{1, 4}}},
        ScanCase{"CaselessBeyondAscii", "ä", "Ä", kDefault, true, {{0, 2}}},
        ScanCase{"CaseSensitive", "abc", "xABCx", kCaseSensitive, true, {}},
        ScanCase{"CaretAfterLineFeed", "^b", "a\nb", kDefault, true, {{2, 3}}},
        ScanCase{"CaretOnlyAtStartInSingleLine", "^b", "a\nb", kSingleLine, true, {}},
        ScanCase{"UnicodeEscape", "\\u4E2D", "中", kDefault, true, {{0, 3}}},
        ScanCase{
            "LazyAcrossLines", "<([\\s\\S]*?)>", "<a\nb><c>", kDefault, true, {{0, 5}, {5, 8}}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return info.param.name; });

// \C takes a single byte and could split a UTF-8 character, so it is refused like the syntax
// errors; x{2,1} has its bounds reversed.
TEST(CompiledRegexTest, RefusesInvalidPatternsAndSingleByteEscape) {
    for (const char* pattern : {"(", "a[", "\\C", "x{2,1}"}) {
        EXPECT_EQ(CompiledRegex::Compile(pattern), nullptr) << pattern;
    }
}

TEST(FindMatchesTest, ReportsGroupSpansAndUnsetGroups) {
    const auto regex = CompiledRegex::Compile("(a)(x)?(b)");
    // 中 takes bytes 0..3, so group 1 is 3..4 and group 3 is 4..5; group 2 took no part, and its
    // begin is MatchList::kUnset.
    const ScanResult result = FindMatches(*regex, "中ab");
    ASSERT_EQ(result.matches.Count(), 1u);
    EXPECT_EQ(result.matches.Span(0, 1), Span(3, 4));
    EXPECT_EQ(result.matches.Span(0, 2).first, MatchList::kUnset);
    EXPECT_EQ(result.matches.Span(0, 3), Span(4, 5));
}

TEST(FindMatchesTest, RefusesInvalidUtf8) {
    const auto regex = CompiledRegex::Compile("b");
    // Byte 0xFF can never occur in UTF-8, so the whole scan is refused with no matches, not even
    // the b after it.
    const ScanResult result = FindMatches(*regex,
                                          "a\xFF"
                                          "b");
    EXPECT_EQ(result.status, ScanStatus::InvalidUtf8);
    EXPECT_EQ(result.matches.Count(), 0u);
}

TEST(FindMatchesTest, CatastrophicBacktrackingStopsAtTheLimitKeepingEarlierMatches) {
    // The first alternative matches x at 0. At later positions, (a+)+$ fails against the final b
    // only after exponential backtracking, so the scan stops as Aborted and keeps the match found
    // before that.
    const auto regex = CompiledRegex::Compile("x|(a+)+$");
    const ScanResult result = FindMatches(*regex, "x" + std::string(40, 'a') + "b");
    EXPECT_EQ(result.status, ScanStatus::Aborted);
    EXPECT_EQ(WholeMatches(result.matches), (Spans{{0, 1}}));
}

TEST(FindMatchesTest, LongRepeatedGroupStillMatchesWhenTheJitStackRunsOut) {
    // A 20000-long repetition of a group must still finish as Complete; the spans are the whole
    // subject and the empty match at its end.
    const auto regex = CompiledRegex::Compile("(a|b)*$");
    const std::string subject(20000, 'a');
    const ScanResult result = FindMatches(*regex, subject);
    EXPECT_EQ(result.status, ScanStatus::Complete);
    EXPECT_EQ(WholeMatches(result.matches), (Spans{{0, 20000}, {20000, 20000}}));
}

}  // namespace
}  // namespace jdrank::platform
