#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace jdrank::platform {

// A file-system path named by UTF-8 text, and back; the same bytes on every system.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string Utf8FromPath(const std::filesystem::path& path);

}  // namespace jdrank::platform
