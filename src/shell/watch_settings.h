#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "shell/run_schedule.h"

namespace jdrank {

// The schedule of the 历史 tab and the alert threshold of the 设置 tab, kept in the settings file
// in sections of their own. The alerts' webhook address is not among them: it may hold a token
// and is kept in the system's secret store (kept_alert_address.h).
inline constexpr std::string_view kScheduleSection = "定时运行";
inline constexpr std::string_view kScheduleEnabledKey = "启用";
inline constexpr std::string_view kScheduleTimeKey = "时间";
inline constexpr std::string_view kScheduleHoursKey = "间隔小时";
inline constexpr std::string_view kAlertSection = "提醒";
inline constexpr std::string_view kAlertDropKey = "下降名次";

inline constexpr int kMaxEveryHours = 24;
inline constexpr int kMaxAlertDrop = 1000;

// The stored schedule; a missing or bad value keeps its default.
ScheduleSettings LoadScheduleSettings(const std::filesystem::path& settingsFile);
bool SaveScheduleSettings(const std::filesystem::path& settingsFile,
                          const ScheduleSettings& settings);

// The stored drop in places that raises an alert (1 to 1000); none when missing or bad.
std::optional<int> LoadAlertDrop(const std::filesystem::path& settingsFile);
bool SaveAlertDrop(const std::filesystem::path& settingsFile, int drop);

}  // namespace jdrank
