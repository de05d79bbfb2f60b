#pragma once

#include <windows.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/main_window_layout.h"

namespace jdrank::win32 {

// Every control of the window made from the layout tables, each a child of the window itself
// (so that its notifications reach the window): a control inside a group box or on a tab page
// lies at its place within that container. Places are in the tables' units (96 dpi) and scaled
// to the window's dpi when the controls are moved.
class WindowControls {
  public:
    struct Placed {
        const ControlLayout* layout;
        HWND handle;
        int id;
        std::string_view page;  // the tab page it is on; empty: always shown
        unsigned anchor;        // anchor:: flags
    };

    // The first control id; each further control takes the next.
    static constexpr int kFirstId = 1000;

    // Makes the controls of `table` (skipping the kinds the caller makes itself, which it then
    // adds with Add). Returns nothing: find them by name.
    void Create(HWND window, std::span<const ControlLayout> table,
                std::span<const ControlAnchor> anchors);
    void Add(const ControlLayout& layout, HWND handle, int id,
             std::span<const ControlAnchor> anchors);
    int NextId() const { return kFirstId + static_cast<int>(placed_.size()); }

    HWND Find(std::string_view name) const;
    const Placed* ById(int id) const;
    const Placed* ByName(std::string_view name) const;
    // The control's place in the window's client area (table units) when the window is `wider`
    // and `taller` than its first size.
    ControlRect Rect(std::string_view name, int wider, int taller) const;
    // Moves every control to its place at `dpi`; the font goes to each.
    void Place(int dpi, int wider, int taller, HFONT font);
    // Shows the controls of one tab page (and those on no page), hides the others'.
    void ShowPage(std::string_view page);
    std::string_view Page() const { return page_; }
    const std::vector<Placed>& All() const { return placed_; }

  private:
    std::vector<Placed> placed_;
    std::string_view page_;
};

// Makes one control of a kind from the table (not list views, charts, status bars); nullptr for
// the kinds with no control of their own.
HWND CreateTableControl(HWND window, const ControlLayout& layout, int id);

}  // namespace jdrank::win32
