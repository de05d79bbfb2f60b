/*
 * Reads a zip archive held in memory for the tests. It finds the end-of-central-directory record,
 * walks the central directory entries that record lists, and follows each entry's offset to its
 * local header to reach the data. Stored entries are copied and deflated ones are inflated into a
 * map keyed by name. A wrong signature or any other compression method gives an empty map.
 */
#include "zip_entries.h"

#include <zlib.h>

#include <cstdint>

namespace jdrank::test {

namespace {

// Little-endian: the byte at at+size-1 is shifted in first, so the bytes 0x34 0x12 give 0x1234;
// at() throws std::out_of_range for bytes past the end.
std::uint32_t Read(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value =
            (value << 8) | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

bool Inflate(std::string_view packed, std::size_t size, std::string& out) {
    // Sized ahead from the directory's uncompressed size; inflate must fill it exactly.
    out.assign(size, '\0');
    z_stream stream{};
    // Negative window bits select raw deflate with no zlib header, the form zip entries use.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return status == Z_STREAM_END && stream.total_out == size;
}

}  // namespace

std::map<std::string, std::string> ZipEntries(std::string_view archive) {
    std::map<std::string, std::string> entries;
    // The last occurrence is taken, and the record must have its 22 fixed bytes.
    const auto end = archive.rfind(std::string_view("PK\x05\x06", 4));
    if (end == std::string_view::npos || end + 22 > archive.size())
        return {};
    // Offset 10 holds the total entry count and offset 16 the directory's start.
    const std::uint32_t count = Read(archive, end + 10, 2);
    std::size_t at = Read(archive, end + 16, 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        if (Read(archive, at, 4) != 0x02014b50)
            return {};
        const auto method = Read(archive, at + 10, 2);
        const auto packedSize = Read(archive, at + 20, 4);
        const auto size = Read(archive, at + 24, 4);
        const auto nameLength = Read(archive, at + 28, 2);
        const auto extraLength = Read(archive, at + 30, 2);
        const auto commentLength = Read(archive, at + 32, 2);
        const auto local = Read(archive, at + 42, 4);
        const std::string name(archive.substr(at + 46, nameLength));
        // The local header's own name and extra lengths are used, as they can differ from the
        // central ones.
        const std::size_t data =
            local + 30 + Read(archive, local + 26, 2) + Read(archive, local + 28, 2);
        const std::string_view packed = archive.substr(data, packedSize);
        std::string content;
        if (method == 0)
            content = std::string(packed);
        else if (method != 8 || !Inflate(packed, size, content))
            return {};
        entries[name] = std::move(content);
        // 46 fixed bytes plus the three variable fields lead to the next header.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return entries;
}

}  // namespace jdrank::test
