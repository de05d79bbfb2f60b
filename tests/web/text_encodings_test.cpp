/*
 * Pins down the text conversions used for search requests and fetched item pages. EncodeKeyword
 * and PercentEncode turn text into percent-encoded bytes and keep a fixed set of bytes as they
 * are. DecodeUtf8 checks and repairs UTF-8. DecodeItemPage takes the charset from the Content-Type
 * header or from a meta tag in the body and converts the page to UTF-8. Each parameterised case
 * carries a name, so a failure shows which input broke.
 */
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

// The keyword is encoded byte by byte from its UTF-8 form, so each Chinese character becomes three
// %XX groups in upper-case hex.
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
        // These are the bytes left as they are: 1 + 14 + 27 + 1 + 26 = 69 of the 256.
        const bool kept = b == 0x2A || (b >= 0x2C && b <= 0x39) || (b >= 0x40 && b <= 0x5A) ||
                          b == 0x5F || (b >= 0x61 && b <= 0x7A);
        // Every other byte, the top half included, grows to '%' and two hex digits, so its size is
        // 3; the failure message prints the byte's value.
        EXPECT_EQ(PercentEncode(byte).size(), kept ? 1u : 3u) << b;
    }
}

TEST(DecodeUtf8Test, DecodesAndRepairs) {
    EXPECT_EQ(DecodeUtf8("<title>京东</title>"), "<title>京东</title>");
    // A leading byte-order mark is dropped. An invalid byte, as in the next case, is replaced by a
    // three-byte sequence rather than removed.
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

// The shop text as GB18030 bytes. The GBK cases expect the UTF-8 original back whether GBK is
// declared, unknown or absent.
const std::string kGbkShop = platform::Utf8ToGb18030("<a>京东自营</a>");

// With no charset in the header, a meta tag in the body decides; with neither, or with an unknown
// name, the page is read as GBK. A declared iso-8859-1 is read as windows-1252, which is why 0x80
// turns into the euro sign.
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
                     "<a>京东自营</a>"},
        ItemPageCase{"Big5", "\xA4\xA4", "text/html; charset=big5", "中"},
        ItemPageCase{"ShiftJis", "\x93\xFA", "text/html; charset=Shift_JIS", "日"},
        ItemPageCase{"EucJp", "\xC6\xFC", "text/html; charset=euc-jp", "日"},
        ItemPageCase{"EucKr", "\xC7\xD1", "text/html; charset=euc-kr", "한"},
        ItemPageCase{"Koi8r", "\xF0", "text/html; charset=koi8-r", "П"},
        ItemPageCase{"Windows1251", "\xC0", "text/html; charset=windows-1251", "А"},
        ItemPageCase{"Latin1ReadAsWindows1252", "\x80", "text/html; charset=iso-8859-1", "€"},
        ItemPageCase{"Latin2", "\xA1", "text/html; charset=iso-8859-2", "Ą"},
        ItemPageCase{"Utf16le", std::string("a\0\x2D\x4E", 4), "text/html; charset=utf-16le",
                     "a中"},
        ItemPageCase{"Utf16be", std::string("\0a\x4E\x2D", 4), "text/html; charset=utf-16be",
                     "a中"},
        // Charsets iconv knows but no page is written in are read as GBK, like no charset.
        ItemPageCase{"Ucs4ReadAsGbk", kGbkShop, "text/html; charset=ucs-4", "<a>京东自营</a>"},
        ItemPageCase{"Utf32ReadAsGbk", kGbkShop, "text/html; charset=utf-32", "<a>京东自营</a>"},
        ItemPageCase{"WcharReadAsGbk", "<meta charset=wchar_t>" + kGbkShop, "",
                     "<meta charset=wchar_t><a>京东自营</a>"},
        ItemPageCase{"Utf7ReadAsGbk", kGbkShop, "text/html; charset=utf-7", "<a>京东自营</a>"}),
    [](const auto& info) { return info.param.name; });

// Whatever a page declares, the decoded text is valid UTF-8: the bodies hold values beyond
// U+10FFFF, surrogates and stray bytes in the wide charsets.
TEST(DecodeItemPageTest, AlwaysGivesValidUtf8) {
    // Each of these bodies is tried with each charset below, so the wide and multi-byte decoders
    // all meet broken input.
    const std::string bodies[] = {
        std::string("\0\x11\0\0", 4),   std::string("\0\0\xD8\0", 4),
        std::string("\0\xD8\0\0", 4),   std::string("\xFF\xFF\xFF\xFF\x7F", 5),
        std::string("\x00\xDC\x41", 3), "\xE4\xB8\x8D\xFF\x81",
        std::string("\x1B$B\xFF", 4)};
    // Thirty names, from aliases of UCS-4 and UTF-32 to an unknown name and the empty string, give
    // 210 decodes.
    for (const char* charset :
         {"ucs-4",   "ucs4",     "ucs-4le",    "ucs-4be",      "iso-10646/ucs4", "10646-1:1993",
          "utf-32",  "utf-32le", "utf-32be",   "wchar_t",      "internal",       "ucs-2",
          "ucs-2be", "unicode",  "utf-7",      "utf-16",       "utf-16le",       "utf-16be",
          "utf-8",   "gbk",      "big5",       "shift_jis",    "euc-jp",         "iso-2022-jp",
          "euc-kr",  "koi8-r",   "iso-8859-5", "windows-1258", "x-nonsense",     ""}) {
        for (const auto& body : bodies) {
            // The empty name leaves the header ending in "charset=", a declaration with no value.
            const auto text = DecodeItemPage(body, std::string("text/html; charset=") + charset);
            // On failure the message shows the charset and the body with its non-printable bytes
            // escaped.
            EXPECT_TRUE(platform::IsValidUtf8(text))
                << charset << " " << testing::PrintToString(body);
        }
    }
}

}  // namespace
}  // namespace jdrank
