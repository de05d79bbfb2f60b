/*
 * Tests window placement: saving and loading the window's place in the settings file, fitting a
 * kept place onto the screens there are now, and opening the browser window beside the main
 * window. Each table-driven test adds its case's text to any failure. Overlaps is the rectangle
 * intersection check used to prove the browser never covers the stop button.
 */
#include "shell/window_place.h"

#include <gtest/gtest.h>

#include "platform/ini/ini_profile.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

// Half-open comparison: rectangles that only touch at an edge do not overlap. For example, a
// window with x 0 and width 100 does not overlap a rect whose left is 100.
bool Overlaps(const browser::BrowserWindow& window, const ScreenRect& rect) {
    return window.x < rect.Right() && rect.left < window.x + window.width &&
           window.y < rect.Bottom() && rect.top < window.y + window.height;
}

// The place comes back as kept; anything but four whole numbers with a size reads as none.
TEST(WindowPlaceTest, KeptInTheSettingsFile) {
    test::TempDir program;
    const auto file = SettingsPath(program.path());
    // With no file written yet, nothing loads.
    EXPECT_FALSE(LoadWindowPlace(file));
    const WindowPlace place{.rect = {-1500, 40, 1024, 700}, .maximized = true};
    ASSERT_TRUE(SaveWindowPlace(file, place));
    // The rectangle is stored as left, top, width and height; a negative left, as on a screen to
    // the left of the main one, is kept.
    EXPECT_EQ(platform::ReadProfileString(file, "窗口", "位置"), "-1500,40,1024,700");
    EXPECT_EQ(LoadWindowPlace(file), place);
    // Each bad value overwrites the saved one. A wrong count, non-numbers, a zero or negative size
    // and trailing text all load as none.
    for (const char* bad :
         {"", "1,2,3", "1,2,3,4,5", "a,b,c,d", "10,10,0,500", "10,10,800,-1", "10,10,800,600x"}) {
        ASSERT_TRUE(platform::WriteProfileString(file, "窗口", "位置", bad));
        EXPECT_FALSE(LoadWindowPlace(file)) << bad;
    }
}

TEST(WindowPlaceTest, AKeptPlaceLiesWhollyOnAScreenThereIsNow) {
    const ScreenRect left{-1920, 0, 1920, 1040}, main{0, 0, 1920, 1040};
    struct Case {
        const char* what;
        ScreenRect kept;
        std::vector<ScreenRect> screens;
        std::optional<ScreenRect> placed;
    };
    // Worked case: kept at 1500,500 with size 900x600 on a 1920x1040 screen, the right edge 2400
    // passes 1920, so left becomes 1920-900=1020, and the bottom 1100 passes 1040, so top becomes
    // 440. Across two screens, from -300 it covers 300 pixels of the left screen and 600 of the
    // main one, so it moves onto the main one at 0.
    const Case cases[] = {
        {"as kept", {100, 80, 900, 600}, {main}, ScreenRect{100, 80, 900, 600}},
        {"on the left screen",
         {-1800, 50, 900, 600},
         {left, main},
         ScreenRect{-1800, 50, 900, 600}},
        {"half off the right edge: moved in",
         {1500, 500, 900, 600},
         {main},
         ScreenRect{1020, 440, 900, 600}},
        {"above the top: moved down", {10, -300, 900, 600}, {main}, ScreenRect{10, 0, 900, 600}},
        {"larger than the screen: the screen's size",
         {0, 0, 2500, 1400},
         {main},
         ScreenRect{0, 0, 1920, 1040}},
        {"smaller than the window may be: its smallest",
         {50, 50, 300, 200},
         {main},
         ScreenRect{50, 50, 797, 562}},
        {"across two screens: the one it covers most",
         {-300, 100, 900, 600},
         {left, main},
         ScreenRect{0, 100, 900, 600}},
        {"on a screen that is gone: centred instead", {-1800, 50, 900, 600}, {main}, std::nullopt},
        {"no screen", {0, 0, 900, 600}, {}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlaceOnScreens(c.kept, c.screens, 797, 562), c.placed) << c.what;
}

// Beside the window where the screen has room (the right first), else clear of the 停止 button;
// never over it.
TEST(WindowPlaceTest, TheBrowserOpensBesideTheWindowNeverOverItsStopButton) {
    // The 停止 button lies 184 right and 88 down of the window's frame.
    const auto stopOf = [](const ScreenRect& window) {
        return ScreenRect{window.left + 184, window.top + 88, 56, 24};
    };
    struct Case {
        const char* what;
        ScreenRect window;
        ScreenRect screen;
        browser::BrowserWindow browser;
    };
    // Worked case: a window at 100 with width 797 ends at 897, and the browser starts 8 further at
    // 905 with width 1920-905=1015. When low on the screen, 600+900 passes 1040, so top becomes
    // 1040-900=140. On the small screen the stop button spans 468 to 524, so the browser starts at
    // 532 with width 1366-532=834.
    const Case cases[] = {
        {"room on the right", {100, 100, 797, 600}, {0, 0, 1920, 1040}, {905, 100, 1015, 900}},
        {"room on the right for all of it",
         {0, 0, 797, 600},
         {0, 0, 2560, 1400},
         {805, 0, 1280, 900}},
        {"at the right edge: on the left",
         {1100, 50, 797, 600},
         {0, 0, 1920, 1040},
         {0, 50, 1092, 900}},
        {"low on the screen: moved up to fit",
         {100, 600, 797, 600},
         {0, 0, 1920, 1040},
         {905, 140, 1015, 900}},
        {"a second screen left of the first",
         {-1000, 100, 797, 600},
         {-1920, 0, 1920, 1040},
         {-1920, 100, 912, 900}},
        {"a small screen: right of 停止, as tall as the screen",
         {284, 103, 797, 600},
         {0, 0, 1366, 728},
         {532, 0, 834, 728}},
    };
    for (const Case& c : cases) {
        const browser::BrowserWindow placed = BrowserBeside(c.window, stopOf(c.window), c.screen);
        EXPECT_EQ(placed, c.browser) << c.what;
        // Whatever the placement, the browser must not cover the stop button.
        EXPECT_FALSE(Overlaps(placed, stopOf(c.window))) << c.what;
    }
}

}  // namespace
}  // namespace jdrank
