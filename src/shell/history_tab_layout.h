#pragma once

#include <array>
#include <string_view>

#include "shell/main_window_layout.h"

namespace jdrank {

// The history tab: the watch list, its buttons and the rank chart of the selected pair, placed
// on the tab page as the result lists are.
inline constexpr std::string_view kHistoryTab = "历史";
inline constexpr std::string_view kWatchList = "超级列表框3";
inline constexpr std::string_view kRankChart = "图表1";

inline constexpr std::array<ControlLayout, 8> kHistoryControls = {{
    {"超级列表框3", ControlKind::ListView, kHistoryTab, 8, 24, 440, 280, ""},
    {"图表1", ControlKind::Chart, kHistoryTab, 452, 24, 324, 312, ""},
    {"按钮5", ControlKind::Button, kHistoryTab, 8, 308, 68, 26, "添加"},
    {"按钮6", ControlKind::Button, kHistoryTab, 80, 308, 68, 26, "修改"},
    {"按钮7", ControlKind::Button, kHistoryTab, 152, 308, 68, 26, "删除"},
    {"按钮8", ControlKind::Button, kHistoryTab, 224, 308, 72, 26, "全部运行"},
    {"按钮9", ControlKind::Button, kHistoryTab, 300, 308, 72, 26, "导出所选"},
    {"按钮10", ControlKind::Button, kHistoryTab, 376, 308, 72, 26, "导出全部"},
}};

// The watch list's columns, in the order of history::watch_column.
inline constexpr std::array<ListColumn, 9> kWatchListColumns = {{
    {"关键字", 80},
    {"店铺", 90},
    {"页数", 36},
    {"排名", 40},
    {"变化", 44},
    {"自然排名", 60},
    {"变化", 44},
    {"最近运行", 110},
    {"完整", 40},
}};

}  // namespace jdrank
