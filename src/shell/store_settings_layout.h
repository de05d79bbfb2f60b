#pragma once

#include <array>
#include <string_view>

#include "shell/alert_settings_layout.h"
#include "shell/panel_fields.h"

namespace jdrank {

// The history store on the 设置 page, beside the time-out: a file's path or a shared
// postgresql:// address; blank: the usual file.
inline constexpr std::string_view kStoreEdit = Describe(PanelEdit::StoreAddress).control;
inline constexpr std::string_view kStorePlaceholder =
    "留空：data/history.sqlite；或文件路径、postgresql://用户@主机/数据库";

inline constexpr std::array<ControlLayout, 2> kStoreControls = {{
    {"透明标签34", ControlKind::TransparentLabel, kSettingsTab, 176, 72, 80, 24, "历史数据库："},
    {kStoreEdit, ControlKind::LineEdit, kSettingsTab, 256, 72, 360, 24,
     Describe(PanelEdit::StoreAddress).preset},
}};

}  // namespace jdrank
