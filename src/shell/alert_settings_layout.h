#pragma once

#include <array>
#include <string_view>

#include "shell/main_window_layout.h"
#include "shell/panel_fields.h"

namespace jdrank {

// The alert settings on the 设置 page, below the cookie file and the time-out: the webhook
// address (it may hold a token: kept in the system's secret store, never in the settings file),
// the drop, the rise and the top places that raise an alert (0: none for the last two), the format
// the address is sent, and the robot's signing secret (kept as the address is, and never shown).
inline constexpr std::string_view kSettingsTab = "设置";
inline constexpr std::string_view kWebhookEdit = Describe(PanelEdit::Webhook).control;
inline constexpr std::string_view kAlertDropEdit = Describe(PanelEdit::AlertDrop).control;

inline constexpr std::string_view kAlertFormatBox = "组合框20";
inline constexpr std::string_view kAlertSecretEdit = Describe(PanelEdit::AlertSecret).control;

inline constexpr std::string_view kAlertRiseEdit = Describe(PanelEdit::AlertRise).control;
inline constexpr std::string_view kAlertTopEdit = Describe(PanelEdit::AlertTop).control;

// Two rows: the address and the signing secret; the drop, the rise, the top places and the
// format. The format choice lists history::kAllAlertFormats in its order.
inline constexpr std::array<ControlLayout, 12> kAlertControls = {{
    {"透明标签20", ControlKind::TransparentLabel, kSettingsTab, 16, 120, 80, 24, "提醒 Webhook："},
    {kWebhookEdit, ControlKind::LineEdit, kSettingsTab, 96, 120, 320, 24,
     Describe(PanelEdit::Webhook).preset},
    {"透明标签25", ControlKind::TransparentLabel, kSettingsTab, 424, 120, 72, 24, "加签密钥："},
    {kAlertSecretEdit, ControlKind::LineEdit, kSettingsTab, 496, 120, 120, 24,
     Describe(PanelEdit::AlertSecret).preset},
    {"透明标签21", ControlKind::TransparentLabel, kSettingsTab, 16, 152, 80, 24, "下降提醒(名)："},
    {kAlertDropEdit, ControlKind::LineEdit, kSettingsTab, 96, 152, 48, 24,
     Describe(PanelEdit::AlertDrop).preset},
    {"透明标签26", ControlKind::TransparentLabel, kSettingsTab, 152, 152, 80, 24, "上升提醒(名)："},
    {kAlertRiseEdit, ControlKind::LineEdit, kSettingsTab, 232, 152, 48, 24,
     Describe(PanelEdit::AlertRise).preset},
    {"透明标签27", ControlKind::TransparentLabel, kSettingsTab, 288, 152, 80, 24, "进入前(名)："},
    {kAlertTopEdit, ControlKind::LineEdit, kSettingsTab, 368, 152, 48, 24,
     Describe(PanelEdit::AlertTop).preset},
    {"透明标签24", ControlKind::TransparentLabel, kSettingsTab, 424, 152, 48, 24, "格式："},
    {kAlertFormatBox, ControlKind::ComboBox, kSettingsTab, 472, 152, 144, 24,
     "自动 (按地址)|JSON|钉钉|企业微信|飞书"},
}};

}  // namespace jdrank
