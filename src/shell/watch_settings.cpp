#include "shell/watch_settings.h"

#include <cstdio>
#include <string>

#include "platform/ini/ini_profile.h"
#include "search/text_number.h"

namespace jdrank {

namespace {

// "HH:MM" with an hour below 24 and a minute below 60.
bool ReadTime(const std::string& text, ScheduleSettings& settings) {
    const auto colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    const auto hour = WholeNumberIn(text.substr(0, colon), 0, 23);
    const auto minute = WholeNumberIn(text.substr(colon + 1), 0, 59);
    if (!hour || !minute)
        return false;
    settings.hour = *hour;
    settings.minute = *minute;
    return true;
}

}  // namespace

ScheduleSettings LoadScheduleSettings(const std::filesystem::path& settingsFile) {
    const auto read = [&](std::string_view key) {
        return platform::ReadProfileString(settingsFile, kScheduleSection, key);
    };
    ScheduleSettings settings;
    settings.enabled = read(kScheduleEnabledKey) == "1";
    ReadTime(read(kScheduleTimeKey), settings);
    if (const auto hours = WholeNumberIn(read(kScheduleHoursKey), 0, kMaxEveryHours))
        settings.everyHours = *hours;
    return settings;
}

bool SaveScheduleSettings(const std::filesystem::path& settingsFile,
                          const ScheduleSettings& settings) {
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", settings.hour % 24, settings.minute % 60);
    const auto write = [&](std::string_view key, std::string_view value) {
        return platform::WriteProfileString(settingsFile, kScheduleSection, key, value);
    };
    bool written = write(kScheduleEnabledKey, settings.enabled ? "1" : "0");
    written = write(kScheduleTimeKey, time) && written;
    return write(kScheduleHoursKey, std::to_string(settings.everyHours)) && written;
}

std::optional<int> LoadAlertDrop(const std::filesystem::path& settingsFile) {
    return WholeNumberIn(platform::ReadProfileString(settingsFile, kAlertSection, kAlertDropKey), 1,
                         kMaxAlertDrop);
}

bool SaveAlertDrop(const std::filesystem::path& settingsFile, int drop) {
    return platform::WriteProfileString(settingsFile, kAlertSection, kAlertDropKey,
                                        std::to_string(drop));
}

}  // namespace jdrank
