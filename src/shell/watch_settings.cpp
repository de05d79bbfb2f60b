#include "shell/watch_settings.h"

#include <cstdio>
#include <string>

#include "platform/ini/ini_profile.h"
#include "search/text_number.h"

namespace jdrank {

namespace {

// "HH:MM" by the time box's rule.
bool ReadTime(const std::string& text, ScheduleSettings& settings) {
    const auto time = Describe(PanelEdit::ScheduleTime).rule(text);
    if (!time)
        return false;
    settings.hour = std::stoi(time->substr(0, 2));
    settings.minute = std::stoi(time->substr(3, 2));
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
    if (const auto hours = Describe(PanelEdit::ScheduleHours).rule(read(kScheduleHoursKey)))
        settings.everyHours = std::stoi(*hours);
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

std::optional<history::AlertFormat> LoadAlertFormat(const std::filesystem::path& settingsFile) {
    return history::AlertFormatNamed(
        platform::ReadProfileString(settingsFile, kAlertSection, kAlertFormatKey));
}

bool SaveAlertFormat(const std::filesystem::path& settingsFile, history::AlertFormat format) {
    return platform::WriteProfileString(settingsFile, kAlertSection, kAlertFormatKey,
                                        history::AlertFormatName(format));
}

}  // namespace jdrank
