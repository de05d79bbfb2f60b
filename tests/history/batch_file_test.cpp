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
    EXPECT_TRUE(pairs->refused.empty());
    EXPECT_EQ(pairs->pairs, (std::vector<WatchPair>{{"苹果6s", "Qarvo数码专营店", 3},
                                                    {"手机,大屏", "店 \"A\"", 10},
                                                    {"k", "s", 10}}));
}

TEST(BatchFileTest, ChineseHeaderAndNoHeader) {
    EXPECT_EQ(ParseBatch("关键字,店铺\nk,s\n", 5)->pairs, (std::vector<WatchPair>{{"k", "s", 5}}));
    EXPECT_EQ(ParseBatch("k,s,2", 5)->pairs, (std::vector<WatchPair>{{"k", "s", 2}}));
    EXPECT_TRUE(ParseBatch("", 5)->pairs.empty());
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
        EXPECT_EQ(pairs->pairs, expected);
    }
    // A broken byte after a BOM is one character lost, not the whole file read as GBK.
    EXPECT_EQ(BatchFileText("\xEF\xBB\xBF苹果\xFF,店"), "苹果\uFFFD,店");
}

// A line that breaks a rule is refused by its number, with the same words as everywhere else;
// the good lines around it stay. Keyword and shop lose the blanks at their ends.
TEST(BatchFileTest, BadLinesAreRefusedByLineAndTheOthersStay) {
    const std::pair<std::string, std::string> cases[] = {
        {"k,s\nonly\n", "第 2 行: 应为 关键词,店铺[,页数[,配送地区[,店铺ID[,SKU]]]]"},
        {"k,s,1,,,,extra\n", "第 1 行: 应为 关键词,店铺[,页数[,配送地区[,店铺ID[,SKU]]]]"},
        {"k,s,1,extra\n", "第 1 行: 配送地区必须是用 - 连接的四个数字"},
        {"k,s,1,1-72-2799\n", "第 1 行: 配送地区必须是"},
        {"k,s,1,0-72-2799-0\n", "第 1 行: 配送地区必须是"},
        {"k,s,1,,10a1\n", "第 1 行: 店铺 ID 必须是数字，而不是 \"10a1\""},
        {"k,s,1,,,12 34\n", "第 1 行: 商品编号 (SKU) 必须是数字"},
        {"k,s\n,s\n", "第 2 行: 关键词不能为空"},
        {"k,s\n\"  \",s\n", "第 2 行: 关键词不能为空"},
        {"k,\n", "第 1 行: 店铺名称不能为空"},
        {"k,\xE3\x80\x80 \n", "第 1 行: 店铺名称不能为空"},
        {"keyword,shop\nk,s,0\n", "第 2 行: 页数必须是 1 到 100 之间的整数"},
        {"k,s,101\n", "第 1 行: 页数必须是"},
        {"k,s,3x\n", "第 1 行: 页数必须是"},
        {"k,s,-2\n", "第 1 行: 页数必须是"},
    };
    for (const auto& [text, message] : cases) {
        const auto lines = ParseBatch(text + "good, shop ,2\n", 10);
        ASSERT_TRUE(lines.ok()) << text;
        ASSERT_EQ(lines->refused.size(), 1u) << text;
        EXPECT_TRUE(lines->refused[0].starts_with(message)) << lines->refused[0];
        ASSERT_FALSE(lines->pairs.empty()) << text;
        EXPECT_EQ(lines->pairs.back(), (WatchPair{"good", "shop", 2})) << text;
    }
    // A file that is no CSV fails as a whole.
    const auto broken = ParseBatch("k,s\n\"open,s\n", 10);
    ASSERT_FALSE(broken.ok());
    EXPECT_TRUE(broken.error().starts_with("第 2 行: 引号没有结束")) << broken.error();
}

// The optional fourth to sixth columns: the pair's own region, shop id and product number, each
// may be empty and loses the blanks at its ends.
TEST(BatchFileTest, RegionShopIdAndSkuColumns) {
    const std::pair<std::string, WatchPair> cases[] = {
        {"k,s", {"k", "s", 10}},
        {"k,s,2,19-1601-3633-0,1001,100012", {"k", "s", 2, "19-1601-3633-0", "1001", "100012"}},
        {"k,s,,1-72-2799-0", {"k", "s", 10, "1-72-2799-0"}},
        {"k,s,3,,1001", {"k", "s", 3, "", "1001"}},
        {"k,s,3,,,100012", {"k", "s", 3, "", "", "100012"}},
        {"k,s,3,,,", {"k", "s", 3}},
        {" k , s , 3 , 1-72-2799-0 , 1001 , 100012 ",
         {"k", "s", 3, "1-72-2799-0", "1001", "100012"}},
    };
    for (const auto& [line, pair] : cases) {
        const auto lines = ParseBatch(line + "\n", 10);
        ASSERT_TRUE(lines.ok()) << line;
        EXPECT_TRUE(lines->refused.empty()) << line << ": " << lines->refused.front();
        EXPECT_EQ(lines->pairs, std::vector<WatchPair>{pair}) << line;
    }
}

TEST(BatchFileTest, APairsSearchTakesItsOwnRegionShopIdAndSku) {
    const SearchRequest base{.keyword = "old", .wantedShopId = "9", .region = "1-72-2799-0"};
    const SearchRequest own = PairRequest(base, {"k", "s", 3, "19-1601-3633-0", "1001", "100012"});
    EXPECT_EQ(own.keyword, "k");
    EXPECT_EQ(own.wantedShop, "s");
    EXPECT_EQ(own.pages, 3);
    EXPECT_EQ(own.region, "19-1601-3633-0");
    EXPECT_EQ(own.wantedShopId, "1001");
    EXPECT_EQ(own.wantedSku, "100012");
    const SearchRequest plain = PairRequest(base, {"k", "s", 3});
    EXPECT_EQ(plain.region, "1-72-2799-0");  // the options' region
    EXPECT_EQ(plain.wantedShopId, "");
    EXPECT_EQ(plain.wantedSku, "");
}

TEST(BatchFileTest, PairsTypedInTheWindowAreCheckedLikeBatchLines) {
    EXPECT_EQ(MakeWatchPair("k", "s", " 7 ", 10).value(), (WatchPair{"k", "s", 7}));
    EXPECT_EQ(MakeWatchPair(" k ", "\ts\t", "", 10).value(), (WatchPair{"k", "s", 10}));
    EXPECT_EQ(MakeWatchPair("", "s", "1", 10).error(), "关键词不能为空");
    EXPECT_EQ(MakeWatchPair("  ", "s", "1", 10).error(), "关键词不能为空");
    EXPECT_EQ(MakeWatchPair("k", " ", "1", 10).error(), "店铺名称不能为空");
    EXPECT_TRUE(MakeWatchPair("k", "s", "abc", 10).error().starts_with("页数必须是"));
    EXPECT_EQ(MakeWatchPair("k", "s", "", 10, " 1-72-2799-0 ", "1001", "").value(),
              (WatchPair{"k", "s", 10, "1-72-2799-0", "1001"}));
    EXPECT_TRUE(MakeWatchPair("k", "s", "", 10, "北京").error().starts_with("配送地区必须是"));
}

}  // namespace
}  // namespace jdrank::history
