/*
 * Percent-encodes byte strings and turns page bodies into UTF-8. DecodeItemPage asks the platform
 * sniffer for the declared charset label and looks it up in a fixed list of accepted labels. It
 * then validates UTF-8, converts through iconv, or falls back to GB18030 when the label is unknown
 * or the conversion fails.
 */
#include "web/text_encodings.h"

#include <array>

#include "platform/charset/charset.h"

namespace jdrank {

namespace {

// These are the bytes PercentEncode leaves as they are; every other byte, including a space or any
// non-ASCII byte, is written as %XX.
constexpr bool KeptByPercentEncode(unsigned char b) {
    return b == 0x2A || (b >= 0x2C && b <= 0x39) || (b >= 0x40 && b <= 0x5A) || b == 0x5F ||
           (b >= 0x61 && b <= 0x7A);
}

// The charsets an item page may declare, by the labels pages use for them, with the iconv name
// that reads them. Only these are honoured: iconv knows many more (UCS-4, UTF-32, wchar_t, ...)
// that no web page is written in and that could turn a hostile page into text that is not
// UTF-8. Like browsers, ISO-8859-1 and ASCII are read as windows-1252.
struct PageCharset {
    std::string_view label;
    const char* iconvName;  // nullptr: UTF-8, validated instead of converted
};

// Labels are compared byte for byte, so only these lower-case spellings match; several labels
// share one iconv name.
constexpr PageCharset kPageCharsets[] = {
    {"utf-8", nullptr},
    {"utf8", nullptr},
    {"unicode-1-1-utf-8", nullptr},
    {"gbk", "GB18030"},
    {"gb2312", "GB18030"},
    {"gb_2312-80", "GB18030"},
    {"gb18030", "GB18030"},
    {"x-gbk", "GB18030"},
    {"cp936", "GB18030"},
    {"windows-936", "GB18030"},
    {"csgb2312", "GB18030"},
    {"chinese", "GB18030"},
    {"big5", "BIG5-HKSCS"},
    {"big5-hkscs", "BIG5-HKSCS"},
    {"x-x-big5", "BIG5-HKSCS"},
    {"cn-big5", "BIG5-HKSCS"},
    {"shift_jis", "CP932"},
    {"shift-jis", "CP932"},
    {"sjis", "CP932"},
    {"x-sjis", "CP932"},
    {"windows-31j", "CP932"},
    {"ms_kanji", "CP932"},
    {"euc-jp", "EUC-JP"},
    {"x-euc-jp", "EUC-JP"},
    {"iso-2022-jp", "ISO-2022-JP"},
    {"euc-kr", "CP949"},
    {"ks_c_5601-1987", "CP949"},
    {"windows-949", "CP949"},
    {"koi8-r", "KOI8-R"},
    {"koi8-u", "KOI8-U"},
    {"utf-16", "UTF-16LE"},
    {"utf-16le", "UTF-16LE"},
    {"utf-16be", "UTF-16BE"},
    {"us-ascii", "WINDOWS-1252"},
    {"ascii", "WINDOWS-1252"},
    {"latin1", "WINDOWS-1252"},
    {"iso-8859-1", "WINDOWS-1252"},
    {"iso-8859-2", "ISO-8859-2"},
    {"iso-8859-3", "ISO-8859-3"},
    {"iso-8859-4", "ISO-8859-4"},
    {"iso-8859-5", "ISO-8859-5"},
    {"iso-8859-6", "ISO-8859-6"},
    {"iso-8859-7", "ISO-8859-7"},
    {"iso-8859-8", "ISO-8859-8"},
    {"iso-8859-9", "WINDOWS-1254"},
    {"iso-8859-10", "ISO-8859-10"},
    {"iso-8859-13", "ISO-8859-13"},
    {"iso-8859-14", "ISO-8859-14"},
    {"iso-8859-15", "ISO-8859-15"},
    {"iso-8859-16", "ISO-8859-16"},
    {"windows-1250", "WINDOWS-1250"},
    {"windows-1251", "WINDOWS-1251"},
    {"windows-1252", "WINDOWS-1252"},
    {"windows-1253", "WINDOWS-1253"},
    {"windows-1254", "WINDOWS-1254"},
    {"windows-1255", "WINDOWS-1255"},
    {"windows-1256", "WINDOWS-1256"},
    {"windows-1257", "WINDOWS-1257"},
    {"windows-1258", "WINDOWS-1258"},
};

// A linear search that returns nullptr for any label not listed, including an empty one.
const PageCharset* FindPageCharset(std::string_view label) {
    for (const auto& charset : kPageCharsets) {
        if (charset.label == label)
            return &charset;
    }
    return nullptr;
}

}  // namespace

std::string EncodeKeyword(std::string_view keyword) {
    return PercentEncode(keyword);
}

std::string PercentEncode(std::string_view bytes) {
    return PercentEncodeExcept(bytes, KeptByPercentEncode);
}

std::string PercentEncodeExcept(std::string_view bytes, bool (*kept)(unsigned char)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Three output bytes per input byte is the worst case, so the string never grows again inside
    // the loop.
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (kept(b)) {
            encoded += c;
        } else {
            encoded += '%';
            // The high nibble comes first, then the low one: byte 0xE5 gives 'E' then '5', so
            // "%E5".
            encoded += kHex[b >> 4];
            encoded += kHex[b & 0x0F];
        }
    }
    return encoded;
}

std::string DecodeUtf8(std::string_view bytes) {
    return platform::RepairUtf8(bytes);
}

std::string DecodeItemPage(std::string_view bytes, std::string_view contentType) {
    // There are three outcomes: an unlisted label, a UTF-8 label, or a charset converted through
    // iconv.
    const auto* charset = FindPageCharset(platform::SniffCharset(bytes, contentType));
    if (charset == nullptr)
        return platform::Gb18030ToUtf8(bytes);
    if (charset->iconvName == nullptr)
        return platform::RepairUtf8(bytes);
    // ConvertToUtf8Lossy gives no value when the conversion cannot be done at all; the page is
    // then read as GB18030, like one with no usable label.
    if (auto text = platform::ConvertToUtf8Lossy(bytes, charset->iconvName))
        return *text;
    return platform::Gb18030ToUtf8(bytes);
}

}  // namespace jdrank
