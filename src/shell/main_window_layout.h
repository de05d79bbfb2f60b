#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "shell/presets.h"
#include "shell/window_fields.h"
#include "workflow/search_inputs.h"

namespace jdrank {

// The main window as a table: every control with its kind, container, position and size
// within that container, and its caption or preset text. The toolkit layer builds the window
// from these tables; the control names are the widgets' object names.

enum class ControlKind {
    GroupBox,
    TransparentLabel,
    Label,
    LineEdit,       // single-line edit box
    MultiLineEdit,  // multi-line edit box with a vertical scroll bar
    Button,
    CheckBox,
    TabControl,
    ListView,      // report style, column headers above
    CommonDialog,  // a placeholder: never shown and never used
    HyperLink,
    StatusBar,         // docked along the window's bottom edge
    Chart,             // a line chart (the history tab's ranks over time)
    ComboBox,          // a drop-down list; its text holds the entries, "|"-separated
    EditableComboBox,  // the same, whose text may also be typed
};

struct ControlLayout {
    std::string_view name;
    ControlKind kind;
    std::string_view parent;  // empty: the window; else a control or a tab page caption
    int left, top, width, height;
    std::string_view text;
};

struct ListColumn {
    std::string_view title;
    int width;  // 0: the column is hidden, its cells are still written and read
};

struct StatusPartLayout {
    int width;
    std::string_view text;
};

inline constexpr std::string_view kWindowTitle = "Tovik-京东排名搜索";
inline constexpr int kWindowWidth = 797;
inline constexpr int kWindowHeight = 562;

inline constexpr std::string_view kTabControl = "选择夹1";
inline constexpr std::array<std::string_view, 4> kTabPages = {"返回数据", "搜索结果", "历史",
                                                              "设置"};
inline constexpr std::string_view kHyperLink = "超级链接框1";
inline constexpr std::string_view kHelpCaption = "使用说明：jdrank 帮助（README）";

// In creation order (later controls lie above earlier ones).
inline constexpr std::array<ControlLayout, 34> kControls = {{
    {"分组框1", ControlKind::GroupBox, "", 8, 8, 384, 112, ""},
    {"透明标签1", ControlKind::TransparentLabel, "分组框1", 8, 8, 56, 24, "关键字："},
    {"编辑框1", ControlKind::LineEdit, "分组框1", 56, 8, 104, 24, presets::kKeyword},
    {"透明标签2", ControlKind::TransparentLabel, "分组框1", 8, 32, 56, 24, "店铺名："},
    {"编辑框2", ControlKind::LineEdit, "分组框1", 56, 32, 104, 24, presets::kShop},
    {"透明标签3", ControlKind::TransparentLabel, "分组框1", 8, 56, 56, 24, "页数："},
    {"编辑框3", ControlKind::LineEdit, "分组框1", 56, 56, 104, 24, presets::kPages},
    {"按钮1", ControlKind::Button, "分组框1", 168, 16, 56, 32, "搜索"},
    {"按钮4", ControlKind::Button, "分组框1", 168, 50, 56, 24, "停止"},
    {"选择框1", ControlKind::CheckBox, "分组框1", 56, 80, 152, 24, "找到符合项目停止搜索"},
    // Beside the shop's name, both optional: the shop by its id, and one product to follow.
    {"透明标签6", ControlKind::TransparentLabel, "分组框1", 232, 32, 64, 24, "店铺ID："},
    {"编辑框9", ControlKind::LineEdit, "分组框1", 296, 32, 80, 24, presets::kShopId},
    {"透明标签7", ControlKind::TransparentLabel, "分组框1", 232, 56, 64, 24, "商品编号："},
    {"编辑框10", ControlKind::LineEdit, "分组框1", 296, 56, 80, 24, presets::kSku},
    {"分组框3", ControlKind::GroupBox, "", 392, 8, 216, 112, "返回结果"},
    {"编辑框4", ControlKind::MultiLineEdit, "分组框3", 8, 24, 200, 80, ""},
    {"分组框2", ControlKind::GroupBox, "", 608, 8, 160, 112, "过滤结果"},
    {"编辑框5", ControlKind::LineEdit, "分组框2", 8, 24, 64, 24, presets::kPriceLow},
    {"编辑框6", ControlKind::LineEdit, "分组框2", 88, 24, 64, 24, presets::kPriceHigh},
    {"按钮2", ControlKind::Button, "分组框2", 8, 48, 136, 24, "过滤价格"},
    {"按钮3", ControlKind::Button, "分组框2", 8, 80, 136, 24, "保存数据"},
    {"选择夹1", ControlKind::TabControl, "", 8, 128, 784, 344, ""},
    {"超级列表框1", ControlKind::ListView, "返回数据", 8, 24, 768, 312, ""},
    {"超级列表框2", ControlKind::ListView, "搜索结果", 8, 24, 768, 312, ""},
    {"通用对话框1", ControlKind::CommonDialog, "搜索结果", 168, 112, 24, 24, ""},
    {"按钮12", ControlKind::Button, "搜索结果", 704, 0, 72, 22, "清空"},
    {"透明标签4", ControlKind::TransparentLabel, "设置", 16, 40, 80, 24, "Cookie 文件："},
    {"编辑框7", ControlKind::LineEdit, "设置", 96, 40, 520, 24, presets::kCookieFile},
    {"按钮11", ControlKind::Button, "设置", 624, 40, 72, 24, "选择..."},
    {"透明标签5", ControlKind::TransparentLabel, "设置", 16, 72, 80, 24, "超时(秒)："},
    {"编辑框8", ControlKind::LineEdit, "设置", 96, 72, 64, 24, presets::kTimeoutSeconds},
    {"超级链接框1", ControlKind::HyperLink, "", 8, 472, 776, 32, kHelpCaption},
    {"标签1", ControlKind::Label, "", 696, 480, 72, 16, "请叫我Tovik"},
    {"状态条1", ControlKind::StatusBar, "", 0, 478, 786, 20, ""},
}};

// Each edit box of the main window described once: the control that shows it, its key in the
// settings file (the name the box has always had there; empty: never saved), its preset text and
// the rule of the search it feeds (none: free text). The model's presets, the settings file and
// both window front ends take them from here.
struct EditBoxBinding {
    std::string_view name;
    ui::EditField field;
    std::string_view key;
    std::string_view preset;
    std::optional<workflow::InputField> rule;
};
inline constexpr std::array<EditBoxBinding, ui::kEditFields.size()> kEditBoxes = {{
    {"编辑框1", ui::EditField::Keyword, "编辑框1", presets::kKeyword,
     workflow::InputField::Keyword},
    {"编辑框2", ui::EditField::WantedShop, "编辑框2", presets::kShop,
     workflow::InputField::WantedShop},
    {"编辑框3", ui::EditField::Pages, "编辑框3", presets::kPages, workflow::InputField::Pages},
    {"编辑框4", ui::EditField::Log, "编辑框4", "", std::nullopt},
    {"编辑框5", ui::EditField::PriceLow, "编辑框5", presets::kPriceLow,
     workflow::InputField::Prices},
    {"编辑框6", ui::EditField::PriceHigh, "编辑框6", presets::kPriceHigh,
     workflow::InputField::Prices},
    {"编辑框7", ui::EditField::CookieFile, "编辑框7", presets::kCookieFile,
     workflow::InputField::CookieFile},
    {"编辑框8", ui::EditField::TimeoutSeconds, "编辑框8", presets::kTimeoutSeconds,
     workflow::InputField::Timeout},
    {"编辑框9", ui::EditField::ShopId, "编辑框9", presets::kShopId, workflow::InputField::ShopId},
    {"编辑框10", ui::EditField::Sku, "编辑框10", presets::kSku, workflow::InputField::Sku},
}};

// The boxes in which Enter starts a search.
inline constexpr std::array<std::string_view, 5> kSearchBoxes = {"编辑框1", "编辑框2", "编辑框3",
                                                                 "编辑框9", "编辑框10"};

// The description of one edit box.
constexpr const EditBoxBinding& Describe(ui::EditField field) {
    for (const EditBoxBinding& box : kEditBoxes) {
        if (box.field == field)
            return box;
    }
    return kEditBoxes[0];  // every field is in the table
}

struct ListBinding {
    std::string_view name;
    ui::ListId list;
};
inline constexpr std::array<ListBinding, 2> kResultLists = {{
    {"超级列表框1", ui::ListId::Items},
    {"超级列表框2", ui::ListId::Hits},
}};

inline constexpr std::array<ListColumn, 8> kItemListColumns = {{
    {"序号", 50},
    {"商品名称", 150},
    {"价格", 80},
    {"店铺ID", 0},
    {"店铺名称", 180},
    {"链接", 150},
    {"wz", 0},
    {"广告", 50},
}};

inline constexpr std::array<ListColumn, 12> kHitListColumns = {{
    {"序号", 50},
    {"商品名称", 150},
    {"价格", 80},
    {"店铺ID", 0},
    {"店铺名称", 100},
    {"链接", 150},
    {"排名", 50},
    {"备注", 100},
    {"广告", 50},
    {"自然排名", 70},
    {"关键字", 100},
    {"时间", 140},
}};

// How a control follows the window when the window grows beyond its first size (it never gets
// smaller): its right or bottom edge moves with the window's edge (the control grows), or the
// whole control moves along. Controls without an anchor keep their place and size.
namespace anchor {
inline constexpr unsigned kGrowWidth = 1, kGrowHeight = 2, kMoveRight = 4, kMoveDown = 8;
}

struct ControlAnchor {
    std::string_view name;
    unsigned anchor;  // anchor:: flags
};

struct ControlRect {
    int left, top, width, height;
    bool operator==(const ControlRect&) const = default;
};

// Where a control of the table lies when the window is `wider` and `taller` than its first size.
constexpr ControlRect AnchoredRect(const ControlLayout& control, unsigned flags, int wider,
                                   int taller) {
    return {control.left + ((flags & anchor::kMoveRight) ? wider : 0),
            control.top + ((flags & anchor::kMoveDown) ? taller : 0),
            control.width + ((flags & anchor::kGrowWidth) ? wider : 0),
            control.height + ((flags & anchor::kGrowHeight) ? taller : 0)};
}

// The log box takes the extra width at the top, the filter box beside it moves along; the tabs
// and the result lists on them take all the extra room; the help line and the label go down.
inline constexpr std::array<ControlAnchor, 9> kAnchors = {{
    {"分组框3", anchor::kGrowWidth},
    {"编辑框4", anchor::kGrowWidth},
    {"分组框2", anchor::kMoveRight},
    {"选择夹1", anchor::kGrowWidth | anchor::kGrowHeight},
    {"超级列表框1", anchor::kGrowWidth | anchor::kGrowHeight},
    {"超级列表框2", anchor::kGrowWidth | anchor::kGrowHeight},
    {"按钮12", anchor::kMoveRight},
    {"超级链接框1", anchor::kMoveDown},
    {"标签1", anchor::kMoveRight | anchor::kMoveDown},
}};

inline constexpr std::array<StatusPartLayout, 2> kStatusParts = {{{50, "状态："}, {500, "--"}}};

}  // namespace jdrank
