/*
 * Keeps the browser settings as strings in their own section of the settings file and maps the
 * 配送地区 box's texts to region codes. The texts RegionChoiceTexts builds are exactly those
 * RegionOfChoice recognises, so a chosen entry always turns back into its region.
 */
#include "shell/browser_settings.h"

#include "platform/ini/ini_profile.h"
#include "platform/text/ascii_text.h"
#include "site/region.h"

namespace jdrank {

namespace {

// The first choice; its text maps to an empty region.
constexpr std::string_view kNoRegion = "不指定 (由网站决定)";

}  // namespace

std::vector<std::string> RegionChoiceTexts() {
    std::vector<std::string> texts{std::string(kNoRegion)};
    for (const site::RegionChoice& choice : site::kRegionChoices)
        texts.push_back(std::string(choice.city) + " " + std::string(choice.region));
    return texts;
}

std::string RegionOfChoice(std::string_view text) {
    const std::string trimmed(platform::ascii::Trim(text));
    if (trimmed == kNoRegion)
        return {};
    for (const site::RegionChoice& choice : site::kRegionChoices) {
        // A typed city name alone also selects its region; any other text is returned trimmed,
        // unchecked here.
        if (trimmed == std::string(choice.city) + " " + std::string(choice.region) ||
            trimmed == choice.city)
            return std::string(choice.region);
    }
    return trimmed;
}

BrowserSettings LoadBrowserSettings(const std::filesystem::path& settingsFile) {
    BrowserSettings settings;
    const std::string source =
        platform::ReadProfileString(settingsFile, kBrowserSection, kSourceKey);
    // Any other stored value, including an empty one, leaves kAutomaticSource.
    if (source == kBrowserSource || source == kHttpSource)
        settings.source = source;
    settings.browserPath =
        platform::ReadProfileString(settingsFile, kBrowserSection, kBrowserPathKey);
    settings.headless =
        platform::ReadProfileString(settingsFile, kBrowserSection, kHeadlessKey) == "1";
    settings.region = platform::ReadProfileString(settingsFile, kBrowserSection, kRegionKey);
    settings.pace = platform::ReadProfileString(settingsFile, kBrowserSection, kPaceKey);
    return settings;
}

bool SaveBrowserSettings(const std::filesystem::path& settingsFile,
                         const BrowserSettings& settings) {
    // Each call stands left of `&&`, so every key is still written after a failure, and `written`
    // turns false if any write failed.
    bool written =
        platform::WriteProfileString(settingsFile, kBrowserSection, kSourceKey, settings.source);
    written = platform::WriteProfileString(settingsFile, kBrowserSection, kBrowserPathKey,
                                           settings.browserPath) &&
              written;
    written =
        platform::WriteProfileString(settingsFile, kBrowserSection, kRegionKey, settings.region) &&
        written;
    written =
        platform::WriteProfileString(settingsFile, kBrowserSection, kPaceKey, settings.pace) &&
        written;
    // Stored as "1" or "0", matching what loading tests for.
    return platform::WriteProfileString(settingsFile, kBrowserSection, kHeadlessKey,
                                        settings.headless ? "1" : "0") &&
           written;
}

}  // namespace jdrank
