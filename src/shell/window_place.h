#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "browser/browser.h"

namespace jdrank {

// A rectangle on the desktop, in screen pixels.
struct ScreenRect {
    int left = 0, top = 0, width = 0, height = 0;

    constexpr int Right() const { return left + width; }
    constexpr int Bottom() const { return top + height; }
    bool operator==(const ScreenRect&) const = default;
};

// The window's size and place between runs: section "窗口", key "位置" ("x,y,width,height", the
// size and place it has when not maximized) and "最大化" ("1" or "0").
inline constexpr std::string_view kPlaceKey = "位置";
inline constexpr std::string_view kMaximizedKey = "最大化";
struct WindowPlace {
    ScreenRect rect;
    bool maximized = false;
    bool operator==(const WindowPlace&) const = default;
};
std::optional<WindowPlace> LoadWindowPlace(const std::filesystem::path& settingsFile);
bool SaveWindowPlace(const std::filesystem::path& settingsFile, const WindowPlace& place);

// Where a kept place puts the window on the screens there are now (their free areas): on the
// screen it overlaps most, as large as kept but no smaller than `minimum` nor larger than that
// screen, moved in so that it lies wholly on it. None when it overlaps no screen (the screen it
// was on is gone): the window then starts centred.
std::optional<ScreenRect> PlaceOnScreens(const ScreenRect& kept,
                                         const std::vector<ScreenRect>& screens, int minimumWidth,
                                         int minimumHeight);

// The size a shown browser window asks for, and the least it may be given beside the window.
inline constexpr int kBrowserWidth = 1280;
inline constexpr int kBrowserHeight = 900;
inline constexpr int kBrowserMinimumWidth = 640;
inline constexpr int kBrowserGap = 8;

// Where a shown browser window opens so that it never lies over jdrank's window's 停止 button
// (`stop`, in screen pixels): beside the window on the side of the free area `screen` with room
// for at least kBrowserMinimumWidth (the right first), else right of the 停止 button, over the
// rest of the window. As tall as the screen allows, level with the window where it fits.
browser::BrowserWindow BrowserBeside(const ScreenRect& window, const ScreenRect& stop,
                                     const ScreenRect& screen);

}  // namespace jdrank
