#include <windows.h>

#include <shellapi.h>

#include "platform/process/open_address.h"
#include "platform/text/ascii_text.h"
#include "platform/text/wide_text.h"

namespace jdrank::platform {

bool OpenAddress(const std::string& address) {
    // Only web addresses: a file name or another scheme would start a program.
    if (!ascii::StartsWithNoCase(address, "http://") &&
        !ascii::StartsWithNoCase(address, "https://"))
        return false;
    for (const char c : address) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == 0x7F)
            return false;
    }
    const auto wide = WideFromUtf8(address);
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    return result > 32;
}

}  // namespace jdrank::platform
