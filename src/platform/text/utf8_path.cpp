/*
 * Converts between UTF-8 text and paths through char8_t strings, so the bytes are read as UTF-8
 * rather than in the narrow system encoding.
 */
#include "platform/text/utf8_path.h"

namespace jdrank::platform {

std::filesystem::path PathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
    const auto text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace jdrank::platform
