/*
 * Tests string helpers used on fetched pages and on cookies. TextBetween cuts text between two
 * markers, while UrlHost, UrlPort and UrlPath split a URL. MergeCookies, CookieName and
 * RemoveDuplicateEntries maintain a "name=value; ..." list. Each parameterised case carries its
 * own expected outputs, and MergeCookies is checked for its return value and for what it leaves in
 * both arguments.
 */
#include <gtest/gtest.h>

#include "web/url_helpers.h"

namespace jdrank {
namespace {

struct BetweenCase {
    const char* name;
    std::string text;
    std::string left;
    std::string right;
    std::size_t start;
    bool ignoreCase;
    std::string expected;
};

class TextBetweenTest : public testing::TestWithParam<BetweenCase> {};

TEST_P(TextBetweenTest, CutsBetweenMarkers) {
    const auto& c = GetParam();
    // A missing marker, a right marker found only before the left one, or a start past the end
    // each give an empty string, never the rest of the text.
    EXPECT_EQ(TextBetween(c.text, c.left, c.right, c.start, c.ignoreCase), c.expected);
}

// The "#引号" marker matches a double quote in either position, since QuoteMarker gives the same
// result as PlainQuotes. Start 5 in "x[ab]y[cd]" falls after the first "[", so the second pair is
// cut. Case counts unless ignoreCase is true.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextBetweenTest,
    testing::Values(
        BetweenCase{"PlainQuotes", "<a shop_id=\"123\">", "shop_id=\"", "\"", 1, false, "123"},
        BetweenCase{"QuoteMarker", "<a shop_id=\"123\">", "shop_id=#引号", "#引号", 1, false,
                    "123"},
        BetweenCase{"NoRightMarker", "shop_id=\"123", "shop_id=\"", "\"", 1, false, ""},
        BetweenCase{"RightOnlyBeforeLeft", "]x[ab", "[", "]", 1, false, ""},
        BetweenCase{"NoLeftMarker", "abc]", "[", "]", 1, false, ""},
        BetweenCase{"FirstPair", "x[ab]y[cd]", "[", "]", 1, false, "ab"},
        BetweenCase{"FromStartPosition", "x[ab]y[cd]", "[", "]", 5, false, "cd"},
        BetweenCase{"StartBeyondText", "x[ab]", "[", "]", 50, false, ""},
        BetweenCase{"AdjacentMarkers", "a[]b", "[", "]", 1, false, ""},
        BetweenCase{"CaseSignificant", "<B>bold</b>", "<b>", "</b>", 1, false, ""},
        BetweenCase{"IgnoringCase", "<B>bold</b>", "<b>", "</B>", 1, true, "bold"},
        BetweenCase{"ChineseText", "店铺：京东自营。", "店铺：", "。", 1, false, "京东自营"}),
    [](const auto& info) { return info.param.name; });

struct UrlCase {
    const char* name;
    std::string url;
    std::string host;
    std::string hostWithPort;
    int port;
    std::string path;
};

class UrlPartsTest : public testing::TestWithParam<UrlCase> {};

TEST_P(UrlPartsTest, SplitsTheUrl) {
    const auto& c = GetParam();
    // UrlHost lowercases the host and, when passed true, keeps the port as written. UrlPort gives
    // 80 or 443 from the scheme when no port is written, and 0 when the port is not a number.
    EXPECT_EQ(UrlHost(c.url), c.host);
    EXPECT_EQ(UrlHost(c.url, true), c.hostWithPort);
    EXPECT_EQ(UrlPort(c.url), c.port);
    EXPECT_EQ(UrlPath(c.url), c.path);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UrlPartsTest,
    testing::Values(
        UrlCase{"PortAndQuery", "http://host:8080/a/b?x=1", "host", "host:8080", 8080, "/a/b?x=1"},
        UrlCase{"SecureKeepsPathCase", "HTTPS://Shop/Path", "shop", "shop", 443, "/Path"},
        UrlCase{"NoScheme", "shop/list", "shop", "shop", 80, "/list"},
        UrlCase{"NoPath", "http://shop", "shop", "shop", 80, "/"},
        UrlCase{"UpperCasePort", "HTTP://Shop:81/a", "shop", "shop:81", 81, "/a"},
        UrlCase{"SecureNoPath", "https://shop/a", "shop", "shop", 443, "/a"},
        UrlCase{"ItemPage", "http://shop/Item/1.html?id=5", "shop", "shop", 80,
                "/Item/1.html?id=5"},
        UrlCase{"QueryWithoutPath", "http://shop?x=1", "shop", "shop", 80, "/?x=1"},
        UrlCase{"SchemeInQuery", "shop/go?to=http://other/x", "shop", "shop", 80,
                "/go?to=http://other/x"},
        UrlCase{"PortNotANumber", "http://shop:ab/", "shop", "shop:ab", 0, "/"},
        UrlCase{"NoHost", "http:///x", "", "", 80, "/x"},
        UrlCase{"Ipv6WithPort", "http://[::1]:8080/a?x=1", "[::1]", "[::1]:8080", 8080, "/a?x=1"},
        UrlCase{"Ipv6NoPort", "https://[2001:DB8::1]/a", "[2001:db8::1]", "[2001:db8::1]", 443,
                "/a"},
        UrlCase{"Ipv6NoPath", "http://[fe80::1]", "[fe80::1]", "[fe80::1]", 80, "/"}),
    [](const auto& info) { return info.param.name; });

struct MergeCase {
    const char* name;
    std::string cookies;
    std::string received;
    std::string merged;
    std::string receivedAfter;
};

class MergeCookiesTest : public testing::TestWithParam<MergeCase> {};

TEST_P(MergeCookiesTest, MergesIntoTheList) {
    const auto& c = GetParam();
    auto cookies = c.cookies;
    auto received = c.received;
    // The merged list is both returned and written back into cookies, its entries joined by "; ".
    EXPECT_EQ(MergeCookies(cookies, received), c.merged);
    EXPECT_EQ(cookies, c.merged);
    // received also comes back with its blanks removed, so "b=3; c=4" becomes "b=3;c=4".
    EXPECT_EQ(received, c.receivedAfter);
}

// Received entries come first, then the old entries whose names were not received. A received
// value of "deleted" drops that name. Names compare case-sensitively, and exact duplicates are
// kept once.
INSTANTIATE_TEST_SUITE_P(
    Cases, MergeCookiesTest,
    testing::Values(MergeCase{"NewFirstThenUntouchedOld", "a=1; b=2", "b=3; c=4", "b=3; c=4; a=1",
                              "b=3;c=4"},
                    MergeCase{"DeletedCookieDropped", "a=1; b=2", "a=deleted", "b=2", "a=deleted"},
                    MergeCase{"NothingReceived", "a=1", "", "a=1", ""},
                    MergeCase{"BothEmpty", "", "", "", ""},
                    MergeCase{"BlanksRemoved", " a = 1 ;b=2", "", "a=1; b=2", ""},
                    MergeCase{"ExactDuplicatesOnce", "a=1; a=1", "", "a=1", ""},
                    MergeCase{"NameCaseSignificant", "A=1", "a=2", "a=2; A=1", "a=2"},
                    MergeCase{"EmptyEntriesSkipped", "a=1;;", "b=2;", "b=2; a=1", "b=2;"}),
    [](const auto& info) { return info.param.name; });

// With no '=' the whole trimmed entry is the name.
TEST(CookieNameTest, TextBeforeFirstEqualsTrimmed) {
    EXPECT_EQ(CookieName(" sid =a=b"), "sid");
    EXPECT_EQ(CookieName("flag"), "flag");
    EXPECT_EQ(CookieName(""), "");
}

// Entries are compared whole, and the first of each is kept in its place; the separator is
// whatever string the caller passes.
TEST(RemoveDuplicateEntriesTest, KeepsFirstOfEachEntry) {
    EXPECT_EQ(RemoveDuplicateEntries("x; y; x", "; "), "x; y");
    EXPECT_EQ(RemoveDuplicateEntries("x|y|y|x|z", "|"), "x|y|z");
    EXPECT_EQ(RemoveDuplicateEntries("", "; "), "");
}

}  // namespace
}  // namespace jdrank
