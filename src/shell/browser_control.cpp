/*
 * Loads, shows and saves the browser settings: Restore reads the file, gives the settings to the
 * WindowBrowser and turns them into the controls' view; Apply normalises what the controls show
 * and, only when that differs from the browser's current settings, gives it to the browser and
 * writes the file.
 */
#include "shell/browser_control.h"

#include "platform/text/ascii_text.h"
#include "shell/browser_settings_layout.h"
#include "shell/window_browser.h"

namespace jdrank {

BrowserControl::BrowserControl(WindowBrowser& browser, std::filesystem::path settingsFile)
    : browser_(browser), settingsFile_(std::move(settingsFile)) {}

BrowserView BrowserControl::Restore() {
    const BrowserSettings settings = LoadBrowserSettings(settingsFile_);
    browser_.SetSettings(settings);
    BrowserView view{.browserPath = settings.browserPath,
                     .headless = settings.headless,
                     .region = settings.region,
                     .pace = settings.pace};
    // Loading keeps only a known source, so one entry matches; sourceIndex stays 0 otherwise.
    for (std::size_t i = 0; i < kSourceChoices.size(); ++i) {
        if (kSourceChoices[i] == settings.source)
            view.sourceIndex = static_cast<int>(i);
    }
    return view;
}

BrowserApplied BrowserControl::Apply(const BrowserView& typed) {
    // An index out of range falls back to entry 0, the automatic source.
    const auto index = typed.sourceIndex < 0 || typed.sourceIndex >= int(kSourceChoices.size())
                           ? 0
                           : static_cast<std::size_t>(typed.sourceIndex);
    const BrowserSettings settings{
        .source = std::string(kSourceChoices[index]),
        .browserPath = *Describe(PanelEdit::BrowserPath).rule(typed.browserPath),
        .headless = typed.headless,
        .region = RegionOfChoice(typed.region),
        .pace = std::string(platform::ascii::Trim(typed.pace))};
    const BrowserSettings before = browser_.Settings();
    // Compared with the browser's current settings, not the file, so an unchanged Apply writes
    // nothing.
    if (settings == before)
        return BrowserApplied::Same;
    browser_.SetSettings(settings);
    SaveBrowserSettings(settingsFile_, settings);
    // Only a new path gives ProgramChanged; a change of source, headless, region or pace alone
    // gives Changed.
    return settings.browserPath != before.browserPath ? BrowserApplied::ProgramChanged
                                                      : BrowserApplied::Changed;
}

}  // namespace jdrank
