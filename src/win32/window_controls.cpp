/*
 * Creates a window's child controls from a layout table. Each control is remembered with its id,
 * tab page and anchor, and is later sized, given a font, stacked and shown by page. Create must
 * run before Place and ShowPage, which touch only the controls it added. Lookups search in table
 * order, so with duplicate names the first one wins. A control's page is its parent tab page or
 * its parent control's page, so a parent must come earlier in the table; otherwise the page stays
 * empty and the control shows on every page. Rectangles are in 96-dpi units, offset through
 * parents and scaled in Place.
 */
#include "win32/window_controls.h"

#include <commctrl.h>

#include <algorithm>
#include <array>

#include "win32/win32_text.h"

namespace jdrank::win32 {

namespace {

// Anchor flags for the named control; 0 when the name has none.
unsigned AnchorOf(std::string_view name, std::span<const ControlAnchor> anchors) {
    for (const ControlAnchor& anchor : anchors) {
        if (anchor.name == name)
            return anchor.anchor;
    }
    return 0;
}

bool IsTabPage(std::string_view name) {
    return std::find(kTabPages.begin(), kTabPages.end(), name) != kTabPages.end();
}

// Every control starts 10 by 10 at the origin, and Place gives it its real rectangle. The id
// travels in the HMENU argument as the child window id.
HWND Make(HWND window, const wchar_t* className, std::string_view text, DWORD style, int id,
          DWORD exStyle = 0) {
    return CreateWindowExW(exStyle, className, Wide(text).c_str(),
                           WS_CHILD | WS_CLIPSIBLINGS | style, 0, 0, 10, 10, window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

HWND CreateTableControl(HWND window, const ControlLayout& layout, int id) {
    switch (layout.kind) {
        case ControlKind::GroupBox:
            return Make(window, L"BUTTON", layout.text, BS_GROUPBOX, id);
        case ControlKind::TransparentLabel:
        case ControlKind::Label:
            // Both label kinds are the same STATIC. SS_NOPREFIX shows & as typed, and
            // SS_CENTERIMAGE centres the single line vertically.
            return Make(window, L"STATIC", layout.text, SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, id);
        case ControlKind::LineEdit:
            return Make(window, L"EDIT", layout.text, WS_TABSTOP | ES_AUTOHSCROLL, id,
                        WS_EX_CLIENTEDGE);
        case ControlKind::MultiLineEdit:
            return Make(window, L"EDIT", layout.text,
                        WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, id,
                        WS_EX_CLIENTEDGE);
        case ControlKind::Button:
            return Make(window, L"BUTTON", layout.text, WS_TABSTOP | BS_PUSHBUTTON, id);
        case ControlKind::CheckBox:
            return Make(window, L"BUTTON", layout.text, WS_TABSTOP | BS_AUTOCHECKBOX, id);
        case ControlKind::TabControl:
            return Make(window, WC_TABCONTROLW, "", WS_TABSTOP, id);
        case ControlKind::HyperLink:
            // The SysLink control shows only text inside <a> as a link, so the whole label is
            // wrapped.
            return Make(window, WC_LINK, "<a>" + std::string(layout.text) + "</a>", WS_TABSTOP, id);
        case ControlKind::ComboBox:
        case ControlKind::EditableComboBox: {
            const DWORD style = layout.kind == ControlKind::ComboBox
                                    ? CBS_DROPDOWNLIST
                                    : CBS_DROPDOWN | CBS_AUTOHSCROLL;
            HWND box = Make(window, WC_COMBOBOXW, "", WS_TABSTOP | WS_VSCROLL | style, id);
            // The text lists the entries separated by |. For example, "日|周|月" adds three entries,
            // "a||b" adds an empty middle one, and an empty text adds none, leaving nothing
            // selected.
            std::string_view entries = layout.text;
            while (!entries.empty()) {
                const auto bar = entries.find('|');
                const std::wstring entry = Wide(entries.substr(0, bar));
                SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
                entries =
                    bar == std::string_view::npos ? std::string_view() : entries.substr(bar + 1);
            }
            SendMessageW(box, CB_SETCURSEL, 0, 0);
            return box;
        }
        // Other kinds get no window here, and Create skips them.
        default:
            return nullptr;
    }
}

void WindowControls::Create(HWND window, std::span<const ControlLayout> table,
                            std::span<const ControlAnchor> anchors) {
    for (const ControlLayout& layout : table) {
        // An id is drawn for every row, even one that is skipped.
        const int id = NextId();
        if (HWND control = CreateTableControl(window, layout, id))
            Add(layout, control, id, anchors);
    }
}

void WindowControls::Add(const ControlLayout& layout, HWND handle, int id,
                         std::span<const ControlAnchor> anchors) {
    std::string_view page;
    if (IsTabPage(layout.parent)) {
        // The page view points into kTabPages, not into the layout's own text.
        page = *std::find(kTabPages.begin(), kTabPages.end(), layout.parent);
    } else if (const Placed* parent = ByName(layout.parent)) {
        page = parent->page;
    }
    // Keeps a pointer to the table row, so the table must outlive this object. Pointers returned
    // by ById and ByName are invalidated when a later push_back grows the vector.
    placed_.push_back({&layout, handle, id, page, AnchorOf(layout.name, anchors)});
}

HWND WindowControls::Find(std::string_view name) const {
    const Placed* placed = ByName(name);
    return placed ? placed->handle : nullptr;
}

const WindowControls::Placed* WindowControls::ById(int id) const {
    for (const Placed& placed : placed_) {
        if (placed.id == id)
            return &placed;
    }
    return nullptr;
}

const WindowControls::Placed* WindowControls::ByName(std::string_view name) const {
    for (const Placed& placed : placed_) {
        if (placed.layout->name == name)
            return &placed;
    }
    return nullptr;
}

// Rectangles nest through their parents, with a page name standing for the tab control. For
// example, a box at (10,20) in a group at (5,30) on a page whose tab control lies at (0,40) ends
// at (15,90). An unknown name returns a default rectangle.
ControlRect WindowControls::Rect(std::string_view name, int wider, int taller) const {
    const Placed* placed = ByName(name);
    if (!placed)
        return {};
    ControlRect rect = AnchoredRect(*placed->layout, placed->anchor, wider, taller);
    // A control in a group box or on a tab page lies within it; the pages lie on the tabs.
    std::string_view parent = placed->layout->parent;
    if (IsTabPage(parent))
        parent = kTabControl;
    if (!parent.empty()) {
        const ControlRect origin = Rect(parent, wider, taller);
        rect.left += origin.left;
        rect.top += origin.top;
    }
    return rect;
}

void WindowControls::Place(int dpi, int wider, int taller, HFONT font) {
    // The moves are applied together at EndDeferWindowPos. If one DeferWindowPos fails, moves
    // becomes null, so the remaining controls are not moved, although they still get the font.
    HDWP moves = BeginDeferWindowPos(static_cast<int>(placed_.size()));
    for (const Placed& placed : placed_) {
        if (placed.layout->kind == ControlKind::StatusBar) {
            SendMessageW(placed.handle, WM_SIZE, 0, 0);  // it docks itself along the bottom
        } else {
            const ControlRect rect = Rect(placed.layout->name, wider, taller);
            const bool combo = placed.layout->kind == ControlKind::ComboBox ||
                               placed.layout->kind == ControlKind::EditableComboBox;
            const int height = combo ? rect.height + 120  // its drop-down list
                                     : rect.height;
            if (moves) {
                // MulDiv scales with rounding; for example, 100 units at 144 dpi become 150
                // pixels.
                moves = DeferWindowPos(moves, placed.handle, nullptr, MulDiv(rect.left, dpi, 96),
                                       MulDiv(rect.top, dpi, 96), MulDiv(rect.width, dpi, 96),
                                       MulDiv(height, dpi, 96), SWP_NOZORDER | SWP_NOACTIVATE);
            }
        }
        // FALSE skips a redraw for each control; the single InvalidateRect at the end repaints
        // them all.
        SendMessageW(placed.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        // A one-line box not being edited shows its text from the start again (it was made
        // small, scrolled to its end).
        if (placed.layout->kind == ControlKind::LineEdit && GetFocus() != placed.handle) {
            SendMessageW(placed.handle, EM_SETSEL, 0, 0);
            SendMessageW(placed.handle, EM_SCROLLCARET, 0, 0);
        }
    }
    if (moves)
        EndDeferWindowPos(moves);
    // Labels lie below the boxes they overlap (the table's later controls lie above), group
    // boxes and the tabs below everything (a child made later goes below those made before it,
    // which keeps the tab order the table's order).
    for (const auto kinds : {std::array{ControlKind::TransparentLabel, ControlKind::Label},
                             std::array{ControlKind::GroupBox, ControlKind::TabControl}}) {
        for (const Placed& placed : placed_) {
            if (placed.layout->kind == kinds[0] || placed.layout->kind == kinds[1])
                SetWindowPos(placed.handle, HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
    InvalidateRect(GetParent(placed_.empty() ? nullptr : placed_.front().handle), nullptr, TRUE);
}

void WindowControls::ShowPage(std::string_view page) {
    // page_ is kept for later calls. Controls with no page show on every page, and rows of the
    // common-dialog kind are never shown. SW_SHOWNA shows a control without activating it.
    page_ = page;
    for (const Placed& placed : placed_) {
        if (placed.layout->kind == ControlKind::CommonDialog)
            continue;
        const bool shown = placed.page.empty() || placed.page == page;
        ShowWindow(placed.handle, shown ? SW_SHOWNA : SW_HIDE);
    }
}

}  // namespace jdrank::win32
