/*
 * Restores and stores the main window's rectangle and maximized flag in the settings file, fits a
 * kept rectangle onto the screens present now, and picks where a shown browser window opens beside
 * the main window. PlaceOnScreens uses Overlap to pick the screen a rectangle shares the most area
 * with, and both it and BrowserBeside use MovedIn to shift a span back inside a screen's range.
 */
#include "shell/window_place.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/ini/ini_profile.h"
#include "shell/settings_file.h"

namespace jdrank {

namespace {

// The shared area is multiplied in long long; it is zero when the rectangles are apart or only
// touch at an edge, since the width or height is then not positive.
long long Overlap(const ScreenRect& a, const ScreenRect& b) {
    const long long width = std::min(a.Right(), b.Right()) - std::max(a.left, b.left);
    const long long height = std::min(a.Bottom(), b.Bottom()) - std::max(a.top, b.top);
    return width > 0 && height > 0 ? width * height : 0;
}

// `start` moved so that `length` from it lies within [low, high) where it can.
int MovedIn(int start, int length, int low, int high) {
    // When length exceeds high - low, the max wins: the span starts at low and runs past high.
    // Example: start 1800 and length 800 in [0, 1920) give min(1800, 1120) = 1120.
    return std::max(low, std::min(start, high - length));
}

}  // namespace

std::optional<WindowPlace> LoadWindowPlace(const std::filesystem::path& settingsFile) {
    const std::string text = platform::ReadProfileString(settingsFile, kWindowSection, kPlaceKey);
    WindowPlace place;
    char end = 0;
    // The trailing %c catches anything after the fourth number and makes sscanf return 5, so
    // "10,20,800,600x" is rejected just like an empty or short text.
    if (std::sscanf(text.c_str(), "%d,%d,%d,%d%c", &place.rect.left, &place.rect.top,
                    &place.rect.width, &place.rect.height, &end) != 4 ||
        place.rect.width <= 0 || place.rect.height <= 0)
        return std::nullopt;
    place.maximized =
        platform::ReadProfileString(settingsFile, kWindowSection, kMaximizedKey) == "1";
    return place;
}

bool SaveWindowPlace(const std::filesystem::path& settingsFile, const WindowPlace& place) {
    const ScreenRect& r = place.rect;
    const std::string text = std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                             std::to_string(r.width) + "," + std::to_string(r.height);
    // Both keys are written even when the first write fails; the result is true only when both
    // writes succeeded.
    const bool rect = platform::WriteProfileString(settingsFile, kWindowSection, kPlaceKey, text);
    return platform::WriteProfileString(settingsFile, kWindowSection, kMaximizedKey,
                                        place.maximized ? "1" : "0") &&
           rect;
}

std::optional<ScreenRect> PlaceOnScreens(const ScreenRect& kept,
                                         const std::vector<ScreenRect>& screens, int minimumWidth,
                                         int minimumHeight) {
    const ScreenRect* best = nullptr;
    long long most = 0;
    for (const ScreenRect& screen : screens) {
        // The strict > keeps the first of equally overlapping screens and never picks a screen
        // with no overlap.
        if (const long long shared = Overlap(kept, screen); shared > most) {
            most = shared;
            best = &screen;
        }
    }
    if (!best)
        return std::nullopt;
    ScreenRect placed = kept;
    // The kept width is raised to the minimum and then capped at the screen's width, but never
    // below the minimum: kept 300 with minimum 800 gives 800 on a 1920 screen, and still 800 on a
    // 600-wide one.
    placed.width =
        std::min(std::max(kept.width, minimumWidth), std::max(best->width, minimumWidth));
    placed.height =
        std::min(std::max(kept.height, minimumHeight), std::max(best->height, minimumHeight));
    placed.left = MovedIn(kept.left, placed.width, best->left, best->Right());
    placed.top = MovedIn(kept.top, placed.height, best->top, best->Bottom());
    return placed;
}

browser::BrowserWindow BrowserBeside(const ScreenRect& window, const ScreenRect& stop,
                                     const ScreenRect& screen) {
    const int height = std::min(kBrowserHeight, screen.height);
    const int top = MovedIn(window.top, height, screen.top, screen.Bottom());
    // This is the room right of the window after the gap. A screen right of 1920 and a window
    // right of 1000 leave 912, so the browser opens at 1008 and is 912 wide.
    const int rightRoom = screen.Right() - (window.Right() + kBrowserGap);
    if (rightRoom >= kBrowserMinimumWidth)
        return {window.Right() + kBrowserGap, top, std::min(kBrowserWidth, rightRoom), height};
    const int leftRoom = window.left - kBrowserGap - screen.left;
    if (leftRoom >= kBrowserMinimumWidth) {
        const int width = std::min(kBrowserWidth, leftRoom);
        return {window.left - kBrowserGap - width, top, width, height};
    }
    // No room beside it: over the window's right part, clear of the 停止 button.
    const int left = std::max(screen.left, stop.Right() + kBrowserGap);
    // The width is at least kBrowserMinimumWidth even when less than that is left before the
    // screen's right edge.
    return {left, top,
            std::max(kBrowserMinimumWidth, std::min(kBrowserWidth, screen.Right() - left)), height};
}

}  // namespace jdrank
