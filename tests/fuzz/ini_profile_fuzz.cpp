// The settings file parser: a key read from any file content; then, for valid UTF-8 names and
// value, a written entry reads back as written.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_check.h"
#include "platform/charset/charset.h"
#include "platform/ini/ini_profile.h"

namespace {

namespace fs = std::filesystem;

// One file per process, in memory when the system has a memory file system.
const fs::path& ProfilePath() {
    static const fs::path path = [] {
        std::error_code error;
        const fs::path folder =
            fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        return folder / ("jdrank-fuzz-" + std::to_string(::getpid()) + ".ini");
    }();
    return path;
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using jdrank::fuzz::Check;
    namespace p = jdrank::platform;
    FuzzedDataProvider input(data, size);
    const bool write = input.ConsumeBool();
    const std::string section = input.ConsumeRandomLengthString(16);
    const std::string key = input.ConsumeRandomLengthString(16);
    const std::string value = input.ConsumeRandomLengthString(32);
    const std::string content = input.ConsumeRemainingBytesAsString();
    const fs::path& file = ProfilePath();
    std::ofstream(file, std::ios::binary | std::ios::trunc) << content;

    p::ReadProfileString(file, section, key);
    const bool plain = p::IsValidUtf8(section) && p::IsValidUtf8(key) && p::IsValidUtf8(value) &&
                       (value.empty() || (!Blank(value.front()) && !Blank(value.back())));
    if (write && p::WriteProfileString(file, section, key, value) && plain)
        Check(p::ReadProfileString(file, section, key) == value, "written entry read back");
    std::error_code error;
    fs::remove(file, error);
    return 0;
}
