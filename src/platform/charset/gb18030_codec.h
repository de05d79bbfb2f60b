#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// GB18030 without the system's code page 54936 (Wine has none): tables generated from the build
// machine's iconv at build time, and the standard's linear rule for the supplementary planes.
namespace jdrank::platform::gb18030 {

// The character at the front of `bytes` (not empty): its code point and length; nullopt when
// the bytes there are no GB18030 character (cut off at the end included).
struct Decoded {
    char32_t codePoint;
    std::size_t length;
};
std::optional<Decoded> DecodeNext(std::string_view bytes);

// Appends the GB18030 bytes of `codePoint`; false (nothing appended) when it has none.
bool Encode(char32_t codePoint, std::string& out);

}  // namespace jdrank::platform::gb18030
