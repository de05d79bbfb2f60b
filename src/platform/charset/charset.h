#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jdrank::platform {

// Converts bytes between two iconv character sets; nullopt when they cannot be converted.
std::optional<std::string> ConvertCharset(std::string_view bytes, const char* from, const char* to);

// UTF-8 text to GB18030 bytes (GBK for every GBK character) and back; invalid input is
// repaired rather than rejected (U+FFFD in UTF-8, '?' in GB18030).
std::string Utf8ToGb18030(std::string_view utf8);
std::string Gb18030ToUtf8(std::string_view gb);

// Bytes in the iconv charset `from` as valid UTF-8, each unconvertible byte (and anything iconv
// decodes to a value that is not a Unicode scalar) replaced by U+FFFD; nullopt when iconv does
// not know the charset.
std::optional<std::string> ConvertToUtf8Lossy(std::string_view bytes, const char* from);

// Valid UTF-8: a leading BOM stripped, every invalid sequence replaced by U+FFFD.
std::string RepairUtf8(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);

// The charset an HTML page declares: "utf-8" for a leading UTF-8 byte-order mark, else the one
// in a Content-Type value ("text/html; charset=gbk") or, failing that, in a <meta charset> /
// <meta http-equiv> tag near its start. Lower-case; empty when none is declared.
std::string SniffCharset(std::string_view body, std::string_view contentType = {});

}  // namespace jdrank::platform
