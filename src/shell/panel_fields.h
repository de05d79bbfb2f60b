#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace jdrank {

// The edit boxes of the 历史 and 设置 panels, each described once: its control, where the
// settings file keeps it (no section: kept for the session only), its preset text and its rule.
// Both window front ends build, check and save these boxes from this table.
struct PanelField {
    std::string_view control;
    std::string_view section;
    std::string_view key;
    std::string_view preset;
    // The typed text as kept and shown again (blanks trimmed, numbers written plainly); none
    // when it breaks the rule, and the box then shows its last good value again.
    std::optional<std::string> (*rule)(std::string_view typed);
};

enum class PanelEdit {
    ScheduleTime,
    ScheduleHours,
    AlertDrop,
    Webhook,
    BrowserPath,
    StoreAddress,
    AlertSecret,
    AlertRise,
    AlertTop
};

inline constexpr int kMaxEveryHours = 24;
inline constexpr int kMaxAlertDrop = 1000;

// "HH:MM" with an hour below 24 and a minute below 60, written with two digits each.
std::optional<std::string> TimeOfDayRule(std::string_view typed);
// A whole number of hours from 0 (once a day) to kMaxEveryHours.
std::optional<std::string> EveryHoursRule(std::string_view typed);
// A whole number of places from 1 to kMaxAlertDrop.
std::optional<std::string> AlertDropRule(std::string_view typed);
// A number of places from 0 (no alert) to kMaxAlertDrop: a rise, or the top places entered.
std::optional<std::string> AlertPlacesRule(std::string_view typed);
// Blank (no webhook) or an address the alerts can be sent to.
std::optional<std::string> WebhookRule(std::string_view typed);
// Any text, blanks around it trimmed (blank: the browser is looked for).
std::optional<std::string> TrimmedRule(std::string_view typed);

// Why a typed webhook address cannot be used, in words; empty when it can (or is blank).
std::string WebhookProblem(std::string_view typed);
// The history store: blank (the usual file), a file's path or a postgresql:// address without a
// password (libpq reads it from PGPASSWORD or ~/.pgpass).
std::optional<std::string> StoreAddressRule(std::string_view typed);
// Why a typed store address cannot be kept (it holds a password), in words; empty when it can.
std::string StoreAddressProblem(std::string_view typed);

inline constexpr std::array<PanelField, 9> kPanelFields = {{
    {"编辑框22", "定时运行", "时间", "08:00", TimeOfDayRule},
    {"编辑框23", "定时运行", "间隔小时", "0", EveryHoursRule},
    {"编辑框21", "提醒", "下降名次", "3", AlertDropRule},
    {"编辑框20", "", "", "", WebhookRule},
    {"编辑框30", "浏览器", "浏览器路径", "", TrimmedRule},
    {"编辑框32", "历史", "数据库", "", StoreAddressRule},
    {"编辑框24", "", "", "", TrimmedRule},  // the robot's signing secret: the secret store only
    {"编辑框25", "提醒", "上升名次", "0", AlertPlacesRule},
    {"编辑框26", "提醒", "前N名", "0", AlertPlacesRule},
}};

constexpr const PanelField& Describe(PanelEdit edit) {
    return kPanelFields[static_cast<std::size_t>(edit)];
}

}  // namespace jdrank
