#pragma once

#include <windows.h>

#include <string>
#include <string_view>

// UTF-8 inside, UTF-16 at the Win32 calls.
namespace jdrank::win32 {

std::wstring Wide(std::string_view utf8);
std::string Utf8(std::wstring_view wide);
// A window's whole text as UTF-8.
std::string TextOf(HWND window);
void SetText(HWND window, std::string_view utf8);

}  // namespace jdrank::win32
