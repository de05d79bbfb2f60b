#include "history/batch_file.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "search/jittered_pause.h"

namespace jdrank::history {
namespace {

TEST(BatchFileTest, PairsWithOptionalHeaderPagesAndQuoting) {
    const std::string text =
        "\xEF\xBB\xBFKeyword,Shop,Pages\r\n"
        "苹果6s,Qarvo数码专营店,3\r\n"
        "\r\n"
        "\"手机,大屏\",\"店 \"\"A\"\"\"\r\n"
        "k,s,\n";
    const auto pairs = ParseBatch(text, 10);
    ASSERT_TRUE(pairs.ok()) << pairs.error();
    EXPECT_EQ(pairs.value(), (std::vector<WatchPair>{{"苹果6s", "Qarvo数码专营店", 3},
                                                     {"手机,大屏", "店 \"A\"", 10},
                                                     {"k", "s", 10}}));
}

TEST(BatchFileTest, ChineseHeaderAndNoHeader) {
    EXPECT_EQ(ParseBatch("关键字,店铺\nk,s\n", 5).value(), (std::vector<WatchPair>{{"k", "s", 5}}));
    EXPECT_EQ(ParseBatch("k,s,2", 5).value(), (std::vector<WatchPair>{{"k", "s", 2}}));
    EXPECT_TRUE(ParseBatch("", 5).value().empty());
}

// What spreadsheet programs save: UTF-8 with or without a BOM, and GBK / GB18030 on Chinese
// Windows systems. Each reads as the same pairs.
TEST(BatchFileTest, Utf8AndGbkFilesReadAlike) {
    const std::vector<WatchPair> expected = {{"苹果6s", "Qarvo数码专营店", 3}, {"手机", "店", 10}};
    const std::pair<std::string, std::string> cases[] = {
        {"UTF-8", "苹果6s,Qarvo数码专营店,3\n手机,店\n"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF苹果6s,Qarvo数码专营店,3\n手机,店\n"},
        {"GBK",
         "\xC6\xBB\xB9\xFB"
         "6s,Qarvo\xCA\xFD\xC2\xEB\xD7\xA8\xD3\xAA\xB5\xEA,3\r\n"
         "\xCA\xD6\xBB\xFA,\xB5\xEA\r\n"},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto pairs = ParseBatch(BatchFileText(bytes), 10);
        ASSERT_TRUE(pairs.ok()) << pairs.error();
        EXPECT_EQ(pairs.value(), expected);
    }
    // A broken byte after a BOM is one character lost, not the whole file read as GBK.
    EXPECT_EQ(BatchFileText("\xEF\xBB\xBF苹果\xFF,店"), "苹果\uFFFD,店");
}

TEST(BatchFileTest, ErrorsNameTheLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"k,s\nonly\n", "line 2: expected keyword,shop[,pages]"},
        {"k,s,1,extra\n", "line 1: expected keyword,shop[,pages]"},
        {"k,s\n,s\n", "line 2: the keyword is empty"},
        {"k,\n", "line 1: the shop is empty"},
        {"keyword,shop\nk,s,0\n", "line 2: pages must be a whole number from 1 to 100"},
        {"k,s,101\n", "line 1: pages must be"},
        {"k,s,3x\n", "line 1: pages must be"},
        {"k,s,-2\n", "line 1: pages must be"},
        {"k,s\n\"open,s\n", "line 2: a quote is never closed"},
    };
    for (const auto& [text, message] : cases) {
        const auto pairs = ParseBatch(text, 10);
        ASSERT_FALSE(pairs.ok()) << text;
        EXPECT_TRUE(pairs.error().starts_with(message)) << pairs.error();
    }
}

TEST(BatchFileTest, PairsTypedInTheWindowAreCheckedLikeBatchLines) {
    EXPECT_EQ(MakeWatchPair("k", "s", " 7 ", 10).value(), (WatchPair{"k", "s", 7}));
    EXPECT_EQ(MakeWatchPair("k", "s", "", 10).value(), (WatchPair{"k", "s", 10}));
    EXPECT_EQ(MakeWatchPair("", "s", "1", 10).error(), "the keyword is empty");
    EXPECT_EQ(MakeWatchPair("k", "", "1", 10).error(), "the shop is empty");
    EXPECT_TRUE(MakeWatchPair("k", "s", "abc", 10).error().starts_with("pages must be"));
}

TEST(BatchPauseTest, JitterStaysWithinHalfAndOneAndAHalfTimesThePause) {
    using std::chrono::milliseconds;
    EXPECT_EQ(JitteredPause(milliseconds(0)), milliseconds(0));
    milliseconds low(100000), high(0);
    for (int i = 0; i < 1000; ++i) {
        const milliseconds pause = JitteredPause(milliseconds(10000));
        low = std::min(low, pause);
        high = std::max(high, pause);
    }
    EXPECT_GE(low, milliseconds(5000));
    EXPECT_LE(high, milliseconds(15000));
    EXPECT_LT(low, milliseconds(7000));  // it does vary
    EXPECT_GT(high, milliseconds(13000));
}

}  // namespace
}  // namespace jdrank::history
