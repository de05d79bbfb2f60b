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
    {"超级列表框3", ControlKind::ListView, kHistoryTab, 8, 24, 470, 280, ""},
    {"图表1", ControlKind::Chart, kHistoryTab, 482, 24, 294, 312, ""},
    {"按钮5", ControlKind::Button, kHistoryTab, 8, 308, 74, 26, "添加"},
    {"按钮6", ControlKind::Button, kHistoryTab, 86, 308, 74, 26, "修改"},
    {"按钮7", ControlKind::Button, kHistoryTab, 164, 308, 74, 26, "删除"},
    {"按钮8", ControlKind::Button, kHistoryTab, 242, 308, 80, 26, "全部运行"},
    {"按钮9", ControlKind::Button, kHistoryTab, 326, 308, 74, 26, "导出所选"},
    {"按钮10", ControlKind::Button, kHistoryTab, 404, 308, 74, 26, "导出全部"},
}};

// The watch list grows taller, the chart takes the extra room, the buttons go down.
inline constexpr std::array<ControlAnchor, 8> kHistoryAnchors = {{
    {"超级列表框3", anchor::kGrowHeight},
    {"图表1", anchor::kGrowWidth | anchor::kGrowHeight},
    {"按钮5", anchor::kMoveDown},
    {"按钮6", anchor::kMoveDown},
    {"按钮7", anchor::kMoveDown},
    {"按钮8", anchor::kMoveDown},
    {"按钮9", anchor::kMoveDown},
    {"按钮10", anchor::kMoveDown},
}};

// The 竞品 view: a button above the chart that puts the selected pair's competitor table, and
// below it the chart of the top five shops' best rank over time beside the pair's own shop, in
// the chart's place and back.
inline constexpr std::string_view kCompetitorList = "超级列表框4";
inline constexpr std::string_view kCompetitorButton = "按钮20";
inline constexpr std::string_view kCompetitorChart = "图表2";
inline constexpr std::array<ControlLayout, 3> kCompetitorControls = {{
    {"按钮20", ControlKind::Button, kHistoryTab, 702, 0, 74, 22, "竞品"},
    {"超级列表框4", ControlKind::ListView, kHistoryTab, 482, 24, 294, 150, ""},
    {"图表2", ControlKind::Chart, kHistoryTab, 482, 178, 294, 158, ""},
}};

// The competitor table's columns, in the order of history::CompetitorCells.
inline constexpr std::array<ListColumn, 7> kCompetitorColumns = {{
    {"店铺", 88},
    {"排名", 34},
    {"自然排名", 40},
    {"首页", 34},
    {"商品", 34},
    {"广告", 30},
    {"变化", 34},
}};

// The competitor table and its chart take the chart's room as it grows (the chart the extra
// height); the button stays at the chart's right.
inline constexpr std::array<ControlAnchor, 3> kCompetitorAnchors = {{
    {"按钮20", anchor::kMoveRight},
    {"超级列表框4", anchor::kGrowWidth},
    {"图表2", anchor::kGrowWidth | anchor::kGrowHeight},
}};

// The watch list's columns, in the order of history::watch_column.
inline constexpr std::array<ListColumn, 11> kWatchListColumns = {{
    {"关键字", 60},
    {"店铺", 72},
    {"页数", 32},
    {"排名", 34},
    {"变化", 46},
    {"自然排名", 52},
    {"变化", 46},
    {"最近运行", 82},
    {"完整", 34},
    {"地区", 80},
    {"读取者", 120},
}};

}  // namespace jdrank
