#include <gtest/gtest.h>

#include "platform/charset/charset.h"

namespace jdrank::platform {
namespace {

// 京东 in GBK.
const std::string kJingdongGbk = "\xBE\xA9\xB6\xAB";

TEST(Gb18030Test, GbkCharactersKeepTheirGbkBytes) {
    EXPECT_EQ(Utf8ToGb18030("京东 6s"), kJingdongGbk + " 6s");
    EXPECT_EQ(Gb18030ToUtf8(kJingdongGbk + " 6s"), "京东 6s");
}

TEST(Gb18030Test, CharactersOutsideGbkRoundTrip) {
    for (const std::string text : {"€", "\xF0\x9F\x98\x80", "𠀀", "·—"}) {
        EXPECT_EQ(Gb18030ToUtf8(Utf8ToGb18030(text)), text) << text;
    }
}

TEST(Gb18030Test, InvalidInputIsRepaired) {
    EXPECT_EQ(Utf8ToGb18030("a\xFF"
                            "b\xE4\xBA"),
              "a?b?");
    EXPECT_EQ(Gb18030ToUtf8("a\xFF"
                            "b"),
              "a\xEF\xBF\xBD"
              "b");
    EXPECT_EQ(Gb18030ToUtf8("x\xBE"), "x\xEF\xBF\xBD");  // lead byte cut off at the end
}

TEST(Gb18030Test, StrictConversionFailsOnInvalidInput) {
    EXPECT_EQ(ConvertCharset("京东", "UTF-8", "GBK"), kJingdongGbk);
    EXPECT_EQ(ConvertCharset("\xFF", "UTF-8", "GBK"), std::nullopt);
    EXPECT_EQ(ConvertCharset("x", "UTF-8", "NO-SUCH-CHARSET"), std::nullopt);
    EXPECT_EQ(ConvertToUtf8Lossy("x", "NO-SUCH-CHARSET"), std::nullopt);
}

TEST(Gb18030Test, LossyConversionGivesOnlyUnicodeScalars) {
    // UCS-4 lets iconv produce values beyond U+10FFFF and surrogates: they come out as U+FFFD
    // and the characters before them stay.
    for (const auto& bad : {std::string("\0\x11\0\0", 4), std::string("\0\0\xD8\0", 4)}) {
        const auto text = ConvertToUtf8Lossy(
            std::string("\0\0\x4E\x2D", 4) + bad + std::string("\0\0\0a", 4), "UCS-4BE");
        ASSERT_TRUE(text);
        EXPECT_TRUE(IsValidUtf8(*text)) << testing::PrintToString(*text);
        EXPECT_TRUE(text->starts_with("中\uFFFD")) << testing::PrintToString(*text);
    }
}

TEST(Gb18030Test, LongTextCrossesConversionBuffers) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "京东a";
    EXPECT_EQ(Gb18030ToUtf8(Utf8ToGb18030(text)), text);
}

}  // namespace
}  // namespace jdrank::platform

namespace jdrank::platform {
namespace {

// Long texts are converted a window at a time; a character cut by a window's end must come
// through whole, in both directions, for two- and four-byte GB18030 characters.
TEST(Gb18030Test, LongTextsRoundTripWhateverCharacterStraddlesAWindowEnd) {
    for (const std::string_view character : {"京", "😀"}) {
        for (std::size_t prefix = 0; prefix < 4; ++prefix) {
            std::string text(prefix, 'a');
            while (text.size() < 200'000)
                text += character;
            SCOPED_TRACE(std::string(character) + " after " + std::to_string(prefix));
            const std::string gb = Utf8ToGb18030(text);
            EXPECT_EQ(gb.find('?'), std::string::npos);
            EXPECT_EQ(Gb18030ToUtf8(gb), text);
        }
    }
}

}  // namespace
}  // namespace jdrank::platform
