#pragma once

#include <array>
#include <string_view>

#include "shell/history_tab_layout.h"
#include "shell/panel_fields.h"

namespace jdrank {

// 定时运行 above the watch list: on or off, the daily time and the hours between runs.
inline constexpr std::string_view kScheduleCheck = "选择框20";
inline constexpr std::string_view kScheduleTime = Describe(PanelEdit::ScheduleTime).control;
inline constexpr std::string_view kScheduleHours = Describe(PanelEdit::ScheduleHours).control;

// The row beside the tab bar, which lies over the page's left part, and left of the 竞品 button.
inline constexpr std::array<ControlLayout, 5> kScheduleControls = {{
    {"选择框20", ControlKind::CheckBox, kHistoryTab, 260, 0, 80, 22, "定时运行"},
    {kScheduleTime, ControlKind::LineEdit, kHistoryTab, 344, 0, 52, 22,
     Describe(PanelEdit::ScheduleTime).preset},
    {"透明标签22", ControlKind::TransparentLabel, kHistoryTab, 402, 0, 20, 22, "每"},
    {kScheduleHours, ControlKind::LineEdit, kHistoryTab, 422, 0, 32, 22,
     Describe(PanelEdit::ScheduleHours).preset},
    {"透明标签23", ControlKind::TransparentLabel, kHistoryTab, 458, 0, 160, 22,
     "小时（0：每天一次）"},
}};

}  // namespace jdrank
