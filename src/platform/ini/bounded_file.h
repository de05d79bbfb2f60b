#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace jdrank::platform {

// Why ReadBoundedFile read nothing.
enum class FileProblem {
    None,
    Missing,     // nothing at the path
    NotRegular,  // a folder, a FIFO, a device...: reading it could fail, block or never end
    TooLarge,    // more bytes than the caller takes
    Unreadable,  // it could not be opened or read
};

struct FileBytes {
    std::string bytes{};
    FileProblem problem = FileProblem::None;
};

// What ReadBoundedFile would find wrong with `file` before reading it; None when nothing.
FileProblem CheckBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

// The bytes of the regular file at `file` when it holds at most `maxBytes`; otherwise no bytes
// and the problem. A file that grows while it is read is Unreadable.
FileBytes ReadBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes);

}  // namespace jdrank::platform
