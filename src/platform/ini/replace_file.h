#pragma once

#include <filesystem>
#include <string_view>

namespace jdrank::platform {

// Writes `bytes` to a new temporary file beside `file` and renames it over `file`, so that a
// failed write leaves an existing file as it was. False when any step fails.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);

}  // namespace jdrank::platform
