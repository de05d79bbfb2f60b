#pragma once

#include <filesystem>
#include <string_view>

namespace jdrank::platform {

// Writes `bytes` to a new temporary file beside `file` and renames it over `file`, so that a
// failed write leaves an existing file as it was. When `file` is a symbolic link, the file it
// points to is replaced (the temporary file is written beside that one) and the link stays. An
// existing file keeps its permission bits; the new contents and the rename are flushed to the
// disk. False when any step fails; the temporary file is then removed.
bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes);

}  // namespace jdrank::platform
