/*
 * Converts between UTF-8 and Windows UTF-16 with the Win32 code-page calls. Each conversion takes
 * two passes: one measures the output, and the other fills a buffer of exactly that size.
 */
#include <windows.h>

#include "platform/text/wide_text.h"

namespace jdrank::platform {

std::wstring WideFromUtf8(std::string_view utf8) {
    if (utf8.empty())
        return {};
    // Lengths are passed explicitly, so the input need not be null-terminated and no terminator is
    // counted.
    const int size = static_cast<int>(utf8.size());
    const int wide = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    // A measuring pass that returns zero or less, as on failure, gives an empty string.
    std::wstring text(static_cast<std::size_t>(wide > 0 ? wide : 0), L'\0');
    if (wide > 0)
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, text.data(), wide);
    return text;
}

std::string Utf8FromWide(std::wstring_view wide) {
    if (wide.empty())
        return {};
    const int size = static_cast<int>(wide.size());
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), bytes, nullptr, nullptr);
    return text;
}

}  // namespace jdrank::platform
