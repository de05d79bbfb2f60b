#include "platform/ini/replace_file.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <system_error>

namespace jdrank::platform {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// A name in the target's folder that no file has yet: ".<name>.<random>.tmp".
std::filesystem::path TemporaryName(const std::filesystem::path& file) {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    auto name = file.filename();
    name += "." + std::to_string(random()) + "-" + std::to_string(counter.fetch_add(1)) + ".tmp";
    return file.parent_path() / ("." + name.string());
}

// Creates `path` exclusively and writes all of `bytes` into it.
bool WriteNewFile(const std::filesystem::path& path, std::string_view bytes) {
    FilePtr out(std::fopen(path.string().c_str(), "wbx"));
    if (!out)
        return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out.get()) != bytes.size())
        return false;
    return std::fflush(out.get()) == 0 && std::fclose(out.release()) == 0;
}

}  // namespace

bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code error;
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto temporary = TemporaryName(file);
        if (std::filesystem::exists(temporary, error))
            continue;
        const bool written = WriteNewFile(temporary, bytes);
        if (written) {
            std::filesystem::rename(temporary, file, error);
            if (!error)
                return true;
        }
        std::filesystem::remove(temporary, error);
        return false;
    }
    return false;
}

}  // namespace jdrank::platform
