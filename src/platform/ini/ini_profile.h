#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace jdrank::platform {

// INI profile access to one entry at a time. The file is GB18030 on disk; names and values are
// UTF-8 in memory. Section and key names compare without regard to ASCII letter case; blanks
// around a key or a value are not part of it. Only a regular file of at most kMaxProfileBytes
// is read; anything else (a folder, a FIFO, a huge file) reads as empty and is never written.

inline constexpr std::uintmax_t kMaxProfileBytes = 1024 * 1024;

// The value of `key` in `section`; empty when the file, the section or the key is missing.
std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key);

// Sets `key` in `section` to `value`, creating the file and the section when they are missing
// and replacing the entry's old line; every other line stays byte for byte. The new file is
// written beside the old one and renamed over it. False when nothing was written: the file
// could not be read or written, or a name or the value would break the line structure or not
// read back as written: CR or LF anywhere, an empty key or section, blanks around a key or a
// section, "=" in the key or a key starting with ";" or "[", "]" in the section. Writes from
// several threads of the process take turns.
bool WriteProfileString(const std::filesystem::path& file, std::string_view section,
                        std::string_view key, std::string_view value);

}  // namespace jdrank::platform
