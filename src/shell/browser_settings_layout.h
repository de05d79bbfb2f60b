#pragma once

#include <array>
#include <string_view>

#include "shell/alert_settings_layout.h"
#include "shell/browser_settings.h"

namespace jdrank {

// The browser settings on the 设置 page, below the alert settings: the page source (its entries
// in the order of kSourceChoices), the browser's path, the check box that hides its window, the
// line that says whether the profile holds a session, and the button that opens the login page.
inline constexpr std::string_view kSourceBox = "组合框30";
inline constexpr std::string_view kBrowserPathEdit = Describe(PanelEdit::BrowserPath).control;
inline constexpr std::string_view kHeadlessCheck = "选择框30";
inline constexpr std::string_view kSessionLabel = "标签30";
inline constexpr std::string_view kLoginButton = "按钮30";

inline constexpr std::string_view kLoginCaption = "登录京东";
inline constexpr std::string_view kCancelLoginCaption = "取消登录";

inline constexpr std::array<std::string_view, 3> kSourceChoices = {kAutomaticSource, kBrowserSource,
                                                                   kHttpSource};

// Below them: the delivery region (a choice of large cities, or typed), the pause between result
// pages, and the button that ends the profile's cool-down after a block.
inline constexpr std::string_view kRegionBox = "组合框31";
inline constexpr std::string_view kPaceEdit = "编辑框31";
inline constexpr std::string_view kEndCoolDownButton = "按钮31";

inline constexpr std::array<ControlLayout, 12> kBrowserControls = {{
    {"透明标签30", ControlKind::TransparentLabel, kSettingsTab, 16, 192, 80, 24, "页面来源："},
    {"组合框30", ControlKind::ComboBox, kSettingsTab, 96, 192, 240, 24,
     "自动（找到浏览器时用浏览器）|浏览器|HTTP"},
    {"选择框30", ControlKind::CheckBox, kSettingsTab, 352, 192, 264, 24, "不显示浏览器窗口"},
    {"透明标签31", ControlKind::TransparentLabel, kSettingsTab, 16, 224, 80, 24, "浏览器路径："},
    {kBrowserPathEdit, ControlKind::LineEdit, kSettingsTab, 96, 224, 520, 24,
     Describe(PanelEdit::BrowserPath).preset},
    {"标签30", ControlKind::Label, kSettingsTab, 96, 256, 520, 24, "登录状态：未检查"},
    {"按钮30", ControlKind::Button, kSettingsTab, 624, 256, 72, 24, kLoginCaption},
    {"透明标签32", ControlKind::TransparentLabel, kSettingsTab, 16, 288, 80, 24, "配送地区："},
    {"组合框31", ControlKind::EditableComboBox, kSettingsTab, 96, 288, 240, 24, ""},
    {"透明标签33", ControlKind::TransparentLabel, kSettingsTab, 352, 288, 96, 24, "翻页间隔(秒)："},
    {"编辑框31", ControlKind::LineEdit, kSettingsTab, 448, 288, 80, 24, ""},
    {"按钮31", ControlKind::Button, kSettingsTab, 624, 288, 72, 24, "结束冷却"},
}};

}  // namespace jdrank
