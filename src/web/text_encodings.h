#pragma once

#include <string>
#include <string_view>

namespace jdrank {

// The keyword (UTF-8 text) percent-encoded for a search address, capital hex digits.
std::string EncodeKeyword(std::string_view keyword);

// Percent-encodes every byte except * , - . / 0-9 @ A-Z _ a-z.
std::string PercentEncode(std::string_view bytes);

// Percent-encodes, with capital hex digits, every byte for which `kept` is false.
std::string PercentEncodeExcept(std::string_view bytes, bool (*kept)(unsigned char));

// A UTF-8 body as text: a leading BOM dropped, invalid sequences replaced by U+FFFD.
std::string DecodeUtf8(std::string_view bytes);

// An item page body as valid UTF-8 text, decoded from the charset it declares in `contentType`
// (a Content-Type header value) or in a <meta> tag. Only the charsets web pages are written in
// are honoured (UTF-8, the GBK family, Big5, Shift_JIS, EUC-JP, ISO-2022-JP, EUC-KR, KOI8,
// UTF-16LE/BE, ISO-8859-x, windows-125x and their usual labels); a page that declares none or
// another one is read as GBK (GB18030).
std::string DecodeItemPage(std::string_view bytes, std::string_view contentType = {});

}  // namespace jdrank
