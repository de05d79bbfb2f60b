#include "web/text_encodings.h"

#include <array>

#include "platform/charset/charset.h"

namespace jdrank {

namespace {

constexpr bool KeptByPercentEncode(unsigned char b) {
    return b == 0x2A || (b >= 0x2C && b <= 0x39) || (b >= 0x40 && b <= 0x5A) || b == 0x5F ||
           (b >= 0x61 && b <= 0x7A);
}

bool IsUtf8Name(std::string_view charset) {
    return charset == "utf-8" || charset == "utf8";
}

// Names under which pages declare GBK; GB18030 reads all of them.
bool IsGbkName(std::string_view charset) {
    for (const std::string_view name :
         {"gbk", "gb2312", "gb_2312-80", "gb18030", "x-gbk", "cp936", "windows-936"}) {
        if (charset == name)
            return true;
    }
    return false;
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
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (kept(b)) {
            encoded += c;
        } else {
            encoded += '%';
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
    const auto charset = platform::SniffCharset(bytes, contentType);
    if (IsUtf8Name(charset))
        return platform::RepairUtf8(bytes);
    if (!charset.empty() && !IsGbkName(charset)) {
        if (auto text = platform::ConvertToUtf8Lossy(bytes, charset.c_str()))
            return *text;
    }
    return platform::Gb18030ToUtf8(bytes);
}

}  // namespace jdrank
