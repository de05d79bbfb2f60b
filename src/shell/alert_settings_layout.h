#pragma once

#include <array>
#include <string_view>

#include "shell/main_window_layout.h"
#include "shell/panel_fields.h"

namespace jdrank {

// The alert settings on the 设置 page, below the cookie file and the time-out: the webhook
// address (kept for the session only, never written to the settings file: it may hold a token)
// and the drop in places that raises an alert.
inline constexpr std::string_view kSettingsTab = "设置";
inline constexpr std::string_view kWebhookEdit = Describe(PanelEdit::Webhook).control;
inline constexpr std::string_view kAlertDropEdit = Describe(PanelEdit::AlertDrop).control;

inline constexpr std::array<ControlLayout, 4> kAlertControls = {{
    {"透明标签20", ControlKind::TransparentLabel, kSettingsTab, 16, 120, 80, 24, "提醒 Webhook："},
    {kWebhookEdit, ControlKind::LineEdit, kSettingsTab, 96, 120, 520, 24,
     Describe(PanelEdit::Webhook).preset},
    {"透明标签21", ControlKind::TransparentLabel, kSettingsTab, 16, 152, 80, 24, "下降提醒(名)："},
    {kAlertDropEdit, ControlKind::LineEdit, kSettingsTab, 96, 152, 64, 24,
     Describe(PanelEdit::AlertDrop).preset},
}};

}  // namespace jdrank
