/*
 * Converts between the UTF-8 used inside the program and the UTF-16 of Win32 calls, and reads or
 * sets a window's text through them.
 */
#include "win32/win32_text.h"

#include "platform/text/wide_text.h"

namespace jdrank::win32 {

std::wstring Wide(std::string_view utf8) {
    return platform::WideFromUtf8(utf8);
}

std::string Utf8(std::wstring_view wide) {
    return platform::Utf8FromWide(wide);
}

std::string TextOf(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // One extra character holds the NUL. Trimming to the copied count drops leftover NULs if the
    // text shrank between the two calls.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = GetWindowTextW(window, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
    return Utf8(text);
}

void SetText(HWND window, std::string_view utf8) {
    SetWindowTextW(window, Wide(utf8).c_str());
}

}  // namespace jdrank::win32
