#pragma once

#include <array>
#include <string_view>

#include "shell/history_tab_layout.h"

namespace jdrank {

// The 提醒记录 view of the history tab: a button left of 竞品 that puts the list of the last alerts
// sent (newest first) in the chart's place, and back.
inline constexpr std::string_view kAlertLogButton = "按钮21";
inline constexpr std::string_view kAlertLogList = "超级列表框5";
inline constexpr std::array<ControlLayout, 2> kAlertLogControls = {{
    {"按钮21", ControlKind::Button, kHistoryTab, 622, 0, 76, 22, "提醒记录"},
    {"超级列表框5", ControlKind::ListView, kHistoryTab, 482, 24, 294, 312, ""},
}};

// The list's columns, in the order of AlertCells; the alert's text takes the spare width.
inline constexpr std::array<ListColumn, 5> kAlertLogColumns = {{
    {"时间", 120},
    {"关键字", 60},
    {"店铺", 72},
    {"送达", 60},
    {"提醒", 160},
}};

// The button stays left of 竞品; the list takes the chart's room as it grows.
inline constexpr std::array<ControlAnchor, 2> kAlertLogAnchors = {{
    {"按钮21", anchor::kMoveRight},
    {"超级列表框5", anchor::kGrowWidth | anchor::kGrowHeight},
}};

}  // namespace jdrank
