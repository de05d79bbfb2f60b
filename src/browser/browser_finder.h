#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace jdrank::browser {

// The browser to drive: `given` when it names a program file, else the first of chromium,
// google-chrome and microsoft-edge (and their -stable names) found on the PATH; nullopt when
// there is none (or `given` is no program file).
std::optional<std::string> FindBrowser(const std::optional<std::string>& given);

// The profile folder beside the program: data/browser-profile.
std::filesystem::path DefaultProfileFolder(const std::filesystem::path& programFolder);

// Creates `folder` (and its parents) when missing and makes it private to its owner (mode
// 0700): it holds the seller's logged-in session. False when it cannot.
bool MakePrivateFolder(const std::filesystem::path& folder);

}  // namespace jdrank::browser
