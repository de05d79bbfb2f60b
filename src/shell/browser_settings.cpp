#include "shell/browser_settings.h"

#include "platform/ini/ini_profile.h"

namespace jdrank {

BrowserSettings LoadBrowserSettings(const std::filesystem::path& settingsFile) {
    BrowserSettings settings;
    const std::string source =
        platform::ReadProfileString(settingsFile, kBrowserSection, kSourceKey);
    if (source == kBrowserSource || source == kHttpSource)
        settings.source = source;
    settings.browserPath =
        platform::ReadProfileString(settingsFile, kBrowserSection, kBrowserPathKey);
    settings.headless =
        platform::ReadProfileString(settingsFile, kBrowserSection, kHeadlessKey) == "1";
    return settings;
}

bool SaveBrowserSettings(const std::filesystem::path& settingsFile,
                         const BrowserSettings& settings) {
    bool written =
        platform::WriteProfileString(settingsFile, kBrowserSection, kSourceKey, settings.source);
    written = platform::WriteProfileString(settingsFile, kBrowserSection, kBrowserPathKey,
                                           settings.browserPath) &&
              written;
    return platform::WriteProfileString(settingsFile, kBrowserSection, kHeadlessKey,
                                        settings.headless ? "1" : "0") &&
           written;
}

}  // namespace jdrank
