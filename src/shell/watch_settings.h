#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "history/alert_format.h"
#include "shell/panel_fields.h"
#include "shell/run_schedule.h"

namespace jdrank {

// The schedule of the 历史 tab and the alert threshold of the 设置 tab, kept in the settings file
// in sections of their own. The alerts' webhook address is not among them: it may hold a token
// and is kept in the system's secret store (kept_alert_address.h).
inline constexpr std::string_view kScheduleSection = Describe(PanelEdit::ScheduleTime).section;
inline constexpr std::string_view kScheduleEnabledKey = "启用";
inline constexpr std::string_view kScheduleTimeKey = Describe(PanelEdit::ScheduleTime).key;
inline constexpr std::string_view kScheduleHoursKey = Describe(PanelEdit::ScheduleHours).key;
inline constexpr std::string_view kAlertSection = Describe(PanelEdit::AlertDrop).section;
inline constexpr std::string_view kAlertDropKey = Describe(PanelEdit::AlertDrop).key;

// The stored schedule; a missing or bad value keeps its default.
ScheduleSettings LoadScheduleSettings(const std::filesystem::path& settingsFile);
bool SaveScheduleSettings(const std::filesystem::path& settingsFile,
                          const ScheduleSettings& settings);

// The stored number of a numeric alert box (under its section and key, by its rule: the drop,
// the rise, the top places); none when missing or bad.
std::optional<int> LoadAlertNumber(const std::filesystem::path& settingsFile, PanelEdit edit);
bool SaveAlertNumber(const std::filesystem::path& settingsFile, PanelEdit edit, int value);

// The stored drop in places that raises an alert (1 to 1000); none when missing or bad.
std::optional<int> LoadAlertDrop(const std::filesystem::path& settingsFile);
bool SaveAlertDrop(const std::filesystem::path& settingsFile, int drop);

// The format the alerts are sent in, by its option name ("auto", "json", "dingtalk", "wecom",
// "feishu"); none when missing or unknown.
inline constexpr std::string_view kAlertFormatKey = "格式";
std::optional<history::AlertFormat> LoadAlertFormat(const std::filesystem::path& settingsFile);
bool SaveAlertFormat(const std::filesystem::path& settingsFile, history::AlertFormat format);

}  // namespace jdrank
