#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace jdrank::browser {

// The browser to drive: `given` (UTF-8) when it names a program file, else the first found of
// chromium, google-chrome and microsoft-edge (and their -stable names) on the PATH; on Windows
// Google Chrome, then Microsoft Edge, in their install folders (Program Files, Program Files
// (x86), the user's LocalAppData), then chrome.exe, msedge.exe or chromium.exe on the PATH.
// nullopt when there is none (or `given` is no program file).
std::optional<std::string> FindBrowser(const std::optional<std::string>& given);

// The profile folder beside the program: data/browser-profile.
std::filesystem::path DefaultProfileFolder(const std::filesystem::path& programFolder);

}  // namespace jdrank::browser
