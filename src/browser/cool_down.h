#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace jdrank::browser {

using SystemTime = std::chrono::system_clock::time_point;

// How long a browser profile rests after the site blocked it: after its verify page or a refused
// list request, and after a soft block.
inline constexpr std::chrono::minutes kCoolDownAfterCheck{120};
inline constexpr std::chrono::minutes kCoolDownAfterSoftBlock{30};

// The block reasons that put a profile to rest, and for how long; nullopt for one that does not
// (a login wall needs the login, not a rest). `softBlock` tells the soft block inside a page
// from a 403 of the list request, both "rate-limited".
std::optional<std::chrono::minutes> CoolDownFor(const std::string& reason, bool softBlock);

// The cool-downs of browser profiles, kept in one file of the data folder, a line per profile
// that rests: "<end, Unix ms>\t<profile folder, UTF-8>". Every call reads the file afresh, so
// that the window, the command line and a schedule see each other's. Thread-safe as far as the
// file is.
class CoolDowns {
  public:
    explicit CoolDowns(std::filesystem::path file) : file_(std::move(file)) {}

    // When the profile's rest ends; nullopt when it does not rest at `now`.
    std::optional<SystemTime> Until(const std::filesystem::path& profile,
                                    SystemTime now = std::chrono::system_clock::now()) const;
    // Puts the profile to rest until `until` (a later rest already kept stays). False when the
    // file could not be written.
    bool Start(const std::filesystem::path& profile, SystemTime until);
    // Ends the profile's rest (the seller solved the site's check by logging in).
    bool End(const std::filesystem::path& profile);

  private:
    std::filesystem::path file_;
};

// The cool-down file in the data folder beside the program.
std::filesystem::path CoolDownFileIn(const std::filesystem::path& programFolder);

// "浏览器配置冷却中，14:32 之后再试": the end in local time, with the date when it is not today.
std::string CoolDownText(SystemTime until, SystemTime now = std::chrono::system_clock::now());

}  // namespace jdrank::browser
