#include <gtest/gtest.h>

#include "platform/charset/charset.h"
#include "web/text_encodings.h"

namespace jdrank {
namespace {

struct EncodeCase {
    const char* name;
    std::string keyword;
    std::string encoded;
};

class EncodeKeywordTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeKeywordTest, PercentEncodesUtf8Bytes) {
    EXPECT_EQ(EncodeKeyword(GetParam().keyword), GetParam().encoded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodeKeywordTest,
    testing::Values(EncodeCase{"PresetKeyword", "苹果6s", "%E8%8B%B9%E6%9E%9C6s"},
                    EncodeCase{"Space", "a b", "a%20b"}, EncodeCase{"Plus", "+", "%2B"},
                    EncodeCase{"Tab", "\t", "%09"}, EncodeCase{"Zero", std::string(1, '\0'), "%00"},
                    EncodeCase{"KeptPunctuation", "*,-./@_", "*,-./@_"},
                    EncodeCase{
                        "EncodedPunctuation", ":;<=>?[\\]^`{}~%&#\"'!$()",
                        "%3A%3B%3C%3D%3E%3F%5B%5C%5D%5E%60%7B%7D%7E%25%26%23%22%27%21%24%28%29"},
                    EncodeCase{"LettersDigits", "AZaz09", "AZaz09"},
                    EncodeCase{"HighByte", "\xFF", "%FF"}, EncodeCase{"Empty", "", ""}),
    [](const auto& info) { return info.param.name; });

TEST(PercentEncodeTest, KeepsExactlyItsTable) {
    for (int b = 0; b < 256; ++b) {
        const std::string byte(1, static_cast<char>(b));
        const bool kept = b == 0x2A || (b >= 0x2C && b <= 0x39) || (b >= 0x40 && b <= 0x5A) ||
                          b == 0x5F || (b >= 0x61 && b <= 0x7A);
        EXPECT_EQ(PercentEncode(byte).size(), kept ? 1u : 3u) << b;
    }
}

TEST(DecodeUtf8Test, DecodesAndRepairs) {
    EXPECT_EQ(DecodeUtf8("<title>京东</title>"), "<title>京东</title>");
    EXPECT_EQ(DecodeUtf8("\xEF\xBB\xBF京东"), "京东");
    EXPECT_EQ(DecodeUtf8("a\xFF"
                         "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(DecodeUtf8(""), "");
}

struct ItemPageCase {
    const char* name;
    std::string body;
    std::string contentType;
    std::string text;
};

class DecodeItemPageTest : public testing::TestWithParam<ItemPageCase> {};

TEST_P(DecodeItemPageTest, DecodesTheDeclaredCharset) {
    EXPECT_EQ(DecodeItemPage(GetParam().body, GetParam().contentType), GetParam().text);
}

const std::string kGbkShop = platform::Utf8ToGb18030("<a>京东自营</a>");

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeItemPageTest,
    testing::Values(
        ItemPageCase{"GbkWhenNothingDeclared", kGbkShop, "", "<a>京东自营</a>"},
        ItemPageCase{"GbkHeader", kGbkShop, "text/html; charset=GBK", "<a>京东自营</a>"},
        ItemPageCase{"Gb2312Meta", "<meta charset=gb2312>" + kGbkShop, "",
                     "<meta charset=gb2312><a>京东自营</a>"},
        ItemPageCase{"Utf8Header", "<a>京东自营</a>", "text/html;charset=utf-8", "<a>京东自营</a>"},
        ItemPageCase{"Utf8Meta",
                     "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                     "charset=UTF-8\"><a>京东</a>\xFF",
                     "",
                     "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                     "charset=UTF-8\"><a>京东</a>\xEF\xBF\xBD"},
        ItemPageCase{"Utf8Bom", "\xEF\xBB\xBF<a>京东</a>", "", "<a>京东</a>"},
        ItemPageCase{"OtherCharset", "caf\xE9", "text/html; charset=iso-8859-1", "café"},
        ItemPageCase{"UnknownCharsetReadAsGbk", kGbkShop, "text/html; charset=x-nonsense",
                     "<a>京东自营</a>"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace jdrank
