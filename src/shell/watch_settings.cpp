/*
 * Loads and saves the schedule and alert settings as strings in the settings file through the
 * platform's profile-string calls. Every number that is read goes through the rule of its panel
 * box (Describe(...).rule), so a stored text is used only when that box would accept it. Loads
 * fall back to defaults or to nullopt, and saves report whether every write succeeded.
 */
#include "shell/watch_settings.h"

#include <cstdio>
#include <string>

#include "platform/ini/ini_profile.h"

namespace jdrank {

namespace {

// "HH:MM" by the time box's rule.
bool ReadTime(const std::string& text, ScheduleSettings& settings) {
    // The rule returns the accepted text or nothing. The substrings take the "HH:MM" positions,
    // e.g. "07:30" gives hour 7 and minute 30.
    const auto time = Describe(PanelEdit::ScheduleTime).rule(text);
    // On rejection, the settings keep their existing hour and minute.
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
    // Only the exact text "1" enables the schedule; a missing key or any other value means
    // disabled.
    settings.enabled = read(kScheduleEnabledKey) == "1";
    // The result is ignored: a bad or missing time leaves the defaults in place.
    ReadTime(read(kScheduleTimeKey), settings);
    if (const auto hours = Describe(PanelEdit::ScheduleHours).rule(read(kScheduleHoursKey)))
        settings.everyHours = std::stoi(*hours);
    return settings;
}

bool SaveScheduleSettings(const std::filesystem::path& settingsFile,
                          const ScheduleSettings& settings) {
    char time[8];
    // The modulo keeps each field to two digits, e.g. hour 25 is saved as "01". The 8-byte buffer
    // holds the five characters plus the terminator.
    std::snprintf(time, sizeof time, "%02d:%02d", settings.hour % 24, settings.minute % 60);
    const auto write = [&](std::string_view key, std::string_view value) {
        return platform::WriteProfileString(settingsFile, kScheduleSection, key, value);
    };
    bool written = write(kScheduleEnabledKey, settings.enabled ? "1" : "0");
    // `&& written` sits after the call, so every key is written even when an earlier write failed.
    written = write(kScheduleTimeKey, time) && written;
    return write(kScheduleHoursKey, std::to_string(settings.everyHours)) && written;
}

std::optional<int> LoadAlertNumber(const std::filesystem::path& settingsFile, PanelEdit edit) {
    const PanelField& field = Describe(edit);
    // A missing key reads as text the rule rejects, giving nullopt.
    if (const auto number =
            field.rule(platform::ReadProfileString(settingsFile, field.section, field.key)))
        return std::stoi(*number);
    return std::nullopt;
}

bool SaveAlertNumber(const std::filesystem::path& settingsFile, PanelEdit edit, int value) {
    const PanelField& field = Describe(edit);
    return platform::WriteProfileString(settingsFile, field.section, field.key,
                                        std::to_string(value));
}

std::optional<int> LoadAlertDrop(const std::filesystem::path& settingsFile) {
    return LoadAlertNumber(settingsFile, PanelEdit::AlertDrop);
}

bool SaveAlertDrop(const std::filesystem::path& settingsFile, int drop) {
    return SaveAlertNumber(settingsFile, PanelEdit::AlertDrop, drop);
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
