#include "platform/ini/bounded_file.h"

#include <fstream>
#include <system_error>

namespace jdrank::platform {

FileProblem CheckBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return FileProblem::Missing;
    if (error)
        return FileProblem::Unreadable;
    // Checked before opening: opening a FIFO waits for a writer, reading a device may never end.
    if (!std::filesystem::is_regular_file(status))
        return FileProblem::NotRegular;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return FileProblem::Unreadable;
    return size > maxBytes ? FileProblem::TooLarge : FileProblem::None;
}

FileBytes ReadBoundedFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    if (const auto problem = CheckBoundedFile(file, maxBytes); problem != FileProblem::None)
        return {.problem = problem};
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        return {.problem = FileProblem::Unreadable};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {.problem = FileProblem::Unreadable};
    // One byte more than the size: a file that grew meanwhile is not taken half read.
    FileBytes read;
    read.bytes.resize(static_cast<std::size_t>(size) + 1);
    in.read(read.bytes.data(), static_cast<std::streamsize>(read.bytes.size()));
    const auto count = static_cast<std::uintmax_t>(in.gcount());
    if (in.bad() || count > size)
        return {.problem = FileProblem::Unreadable};
    read.bytes.resize(static_cast<std::size_t>(count));
    return read;
}

}  // namespace jdrank::platform
