#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace jdrank::browser {

// Readies `folder` as the browser's profile, which holds the seller's logged-in session. A
// missing folder is created private to its owner (mode 0700). An existing folder is never
// changed: used when it is private, refused when others may enter it. Refused too when it is a
// file, or when another running browser holds it. Nullopt when it can be used, else why not (a
// sentence to show).
std::optional<std::string> PrepareProfile(const std::filesystem::path& folder);

// The process id of another running browser that holds `folder` as its profile (Chromium's
// lock there names a live process of this machine); nullopt when none is seen.
std::optional<long> ProfileHolder(const std::filesystem::path& folder);

}  // namespace jdrank::browser
