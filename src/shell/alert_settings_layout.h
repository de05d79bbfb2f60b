#pragma once

#include <array>
#include <string_view>

#include "shell/main_window_layout.h"
#include "shell/panel_fields.h"

namespace jdrank {

// The alert settings on the 设置 page, below the cookie file and the time-out: the webhook
// address (it may hold a token: kept in the system's secret store, never in the settings file),
// the drop in places that raises an alert, the format the address is sent, and the robot's
// signing secret (kept as the address is, and never shown).
inline constexpr std::string_view kSettingsTab = "设置";
inline constexpr std::string_view kWebhookEdit = Describe(PanelEdit::Webhook).control;
inline constexpr std::string_view kAlertDropEdit = Describe(PanelEdit::AlertDrop).control;

inline constexpr std::string_view kAlertFormatBox = "组合框20";
inline constexpr std::string_view kAlertSecretEdit = Describe(PanelEdit::AlertSecret).control;

// The format choice lists history::kAllAlertFormats in its order.
inline constexpr std::array<ControlLayout, 8> kAlertControls = {{
    {"透明标签20", ControlKind::TransparentLabel, kSettingsTab, 16, 120, 80, 24, "提醒 Webhook："},
    {kWebhookEdit, ControlKind::LineEdit, kSettingsTab, 96, 120, 520, 24,
     Describe(PanelEdit::Webhook).preset},
    {"透明标签21", ControlKind::TransparentLabel, kSettingsTab, 16, 152, 80, 24, "下降提醒(名)："},
    {kAlertDropEdit, ControlKind::LineEdit, kSettingsTab, 96, 152, 64, 24,
     Describe(PanelEdit::AlertDrop).preset},
    {"透明标签24", ControlKind::TransparentLabel, kSettingsTab, 176, 152, 48, 24, "格式："},
    {kAlertFormatBox, ControlKind::ComboBox, kSettingsTab, 224, 152, 120, 24,
     "自动 (按地址)|JSON|钉钉|企业微信|飞书"},
    {"透明标签25", ControlKind::TransparentLabel, kSettingsTab, 360, 152, 72, 24, "加签密钥："},
    {kAlertSecretEdit, ControlKind::LineEdit, kSettingsTab, 432, 152, 184, 24,
     Describe(PanelEdit::AlertSecret).preset},
}};

}  // namespace jdrank
