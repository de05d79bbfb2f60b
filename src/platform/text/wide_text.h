#pragma once

#include <string>
#include <string_view>

// UTF-8 and the UTF-16 text of the Windows API (Windows builds only).
namespace jdrank::platform {

// Invalid UTF-8 becomes U+FFFD; an unpaired surrogate in UTF-16 becomes U+FFFD.
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);

}  // namespace jdrank::platform
