#pragma once

#include <array>
#include <string_view>

#include "shell/history_tab_layout.h"

namespace jdrank {

// 定时运行 above the watch list: on or off, the daily time and the hours between runs.
inline constexpr std::string_view kScheduleCheck = "选择框20";
inline constexpr std::string_view kScheduleTime = "编辑框22";
inline constexpr std::string_view kScheduleHours = "编辑框23";

// The row beside the tab bar, which lies over the page's left part, and left of the 竞品 button.
inline constexpr std::array<ControlLayout, 5> kScheduleControls = {{
    {"选择框20", ControlKind::CheckBox, kHistoryTab, 260, 0, 80, 22, "定时运行"},
    {"编辑框22", ControlKind::LineEdit, kHistoryTab, 344, 0, 52, 22, "08:00"},
    {"透明标签22", ControlKind::TransparentLabel, kHistoryTab, 402, 0, 20, 22, "每"},
    {"编辑框23", ControlKind::LineEdit, kHistoryTab, 422, 0, 32, 22, "0"},
    {"透明标签23", ControlKind::TransparentLabel, kHistoryTab, 458, 0, 160, 22,
     "小时（0：每天一次）"},
}};

}  // namespace jdrank
