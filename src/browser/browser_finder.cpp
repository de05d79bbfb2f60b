#include "browser/browser_finder.h"

#include <cstdlib>
#include <string_view>

namespace jdrank::browser {

namespace {

constexpr std::string_view kBrowserNames[] = {
    "chromium",       "chromium-browser",      "google-chrome", "google-chrome-stable",
    "microsoft-edge", "microsoft-edge-stable",
};

#ifdef _WIN32
constexpr char kPathSeparator = ';';
#else
constexpr char kPathSeparator = ':';
#endif

bool IsProgramFile(const std::filesystem::path& path) {
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    using std::filesystem::perms;
    return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
           perms::none;
}

}  // namespace

std::optional<std::string> FindBrowser(const std::optional<std::string>& given) {
    if (given)
        return IsProgramFile(*given) ? given : std::nullopt;
    const char* path = std::getenv("PATH");
    if (path == nullptr)
        return std::nullopt;
    const std::string_view folders(path);
    for (const std::string_view name : kBrowserNames) {
        for (std::size_t start = 0; start <= folders.size();) {
            std::size_t end = folders.find(kPathSeparator, start);
            if (end == std::string_view::npos)
                end = folders.size();
            const std::string_view folder = folders.substr(start, end - start);
            start = end + 1;
            if (folder.empty())
                continue;
            const auto candidate = std::filesystem::path(folder) / name;
            if (IsProgramFile(candidate))
                return candidate.string();
        }
    }
    return std::nullopt;
}

std::filesystem::path DefaultProfileFolder(const std::filesystem::path& programFolder) {
    return programFolder / "data" / "browser-profile";
}

bool MakePrivateFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error || !std::filesystem::is_directory(folder, error))
        return false;
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
    return !error;
}

}  // namespace jdrank::browser
