#pragma once

#include <filesystem>
#include <string_view>

#include "shell/browser_settings.h"

namespace jdrank {

class WindowBrowser;

// What the browser controls of the 设置 page show: the page source's entry (its index in
// kSourceChoices), the browser path box and the check box that hides the browser's window.
struct BrowserView {
    int sourceIndex = 0;
    std::string browserPath;
    bool headless = false;
    std::string region;  // the 配送地区 box: a city choice or a typed "P-C-D-T"; empty: none
    std::string pace;    // the 翻页间隔 box, seconds as typed; empty: the hosts' default
};

// What became of the controls' settings.
enum class BrowserApplied {
    Same,            // nothing changed
    Changed,         // saved and given to the browser
    ProgramChanged,  // the same, and another browser program: the login state is unknown again
};

// The rules and the saving of the browser settings for either window.
class BrowserControl {
  public:
    BrowserControl(WindowBrowser& browser, std::filesystem::path settingsFile);

    // The stored settings, given to the browser; what the controls show.
    BrowserView Restore();
    // Takes what the controls show (the path by its rule).
    BrowserApplied Apply(const BrowserView& typed);

  private:
    WindowBrowser& browser_;
    const std::filesystem::path settingsFile_;
};

}  // namespace jdrank
