#include "browser/browser_finder.h"

#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/text/ascii_text.h"
#include "platform/text/utf8_path.h"

namespace jdrank::browser {

namespace {

using std::filesystem::path;

#ifdef _WIN32
// The install folders of Google Chrome and Microsoft Edge, for all users and for this user,
// each below the folder an environment variable names.
constexpr struct {
    const wchar_t* variable;
    const wchar_t* file;
} kInstallPlaces[] = {
    {L"ProgramFiles", L"Google\\Chrome\\Application\\chrome.exe"},
    {L"ProgramFiles(x86)", L"Google\\Chrome\\Application\\chrome.exe"},
    {L"LocalAppData", L"Google\\Chrome\\Application\\chrome.exe"},
    {L"ProgramFiles(x86)", L"Microsoft\\Edge\\Application\\msedge.exe"},
    {L"ProgramFiles", L"Microsoft\\Edge\\Application\\msedge.exe"},
    {L"LocalAppData", L"Microsoft\\Edge\\Application\\msedge.exe"},
};
constexpr std::wstring_view kBrowserNames[] = {L"chrome.exe", L"msedge.exe", L"chromium.exe"};
constexpr wchar_t kPathSeparator = L';';

// The environment variable's value (UTF-16 on Windows, whatever the local code page).
std::wstring_view Environment(const wchar_t* name) {
    const wchar_t* value = _wgetenv(name);
    return value == nullptr ? std::wstring_view() : std::wstring_view(value);
}

bool IsProgramFile(const path& file) {
    std::error_code error;
    return std::filesystem::is_regular_file(file, error) &&
           platform::ascii::EqualsNoCase(file.extension().string(), ".exe");
}
#else
constexpr std::string_view kBrowserNames[] = {
    "chromium",       "chromium-browser",      "google-chrome", "google-chrome-stable",
    "microsoft-edge", "microsoft-edge-stable",
};
constexpr char kPathSeparator = ':';

std::string_view Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

bool IsProgramFile(const path& file) {
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (error || !std::filesystem::is_regular_file(status))
        return false;
    using std::filesystem::perms;
    return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
           perms::none;
}
#endif

// Where a browser may be, in order: on Windows the install folders first, then each browser
// name in each folder of the PATH.
std::vector<path> Candidates() {
    std::vector<path> candidates;
#ifdef _WIN32
    for (const auto& place : kInstallPlaces) {
        const auto folder = Environment(place.variable);
        if (!folder.empty())
            candidates.push_back(path(folder) / place.file);
    }
    const auto folders = Environment(L"PATH");
#else
    const auto folders = Environment("PATH");
#endif
    for (const auto name : kBrowserNames) {
        for (std::size_t start = 0; start <= folders.size();) {
            std::size_t end = folders.find(kPathSeparator, start);
            if (end == folders.npos)
                end = folders.size();
            const auto folder = folders.substr(start, end - start);
            start = end + 1;
            if (!folder.empty())
                candidates.push_back(path(folder) / name);
        }
    }
    return candidates;
}

}  // namespace

std::optional<std::string> FindBrowser(const std::optional<std::string>& given) {
    if (given)
        return IsProgramFile(platform::PathFromUtf8(*given)) ? given : std::nullopt;
    for (const path& candidate : Candidates()) {
        if (IsProgramFile(candidate))
            return platform::Utf8FromPath(candidate);
    }
    return std::nullopt;
}

std::filesystem::path DefaultProfileFolder(const std::filesystem::path& programFolder) {
    return programFolder / "data" / "browser-profile";
}

}  // namespace jdrank::browser
