#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "shell/panel_fields.h"

namespace jdrank {

// The 设置 tab's browser settings, kept in the settings file beside the edit boxes, in a section
// of their own.
inline constexpr std::string_view kBrowserSection = Describe(PanelEdit::BrowserPath).section;
inline constexpr std::string_view kSourceKey = "页面来源";
inline constexpr std::string_view kBrowserPathKey = Describe(PanelEdit::BrowserPath).key;
inline constexpr std::string_view kHeadlessKey = "无界面";
inline constexpr std::string_view kRegionKey = "配送地区";
inline constexpr std::string_view kPaceKey = "翻页间隔";

// The page source the window is asked to use.
inline constexpr std::string_view kAutomaticSource = "";  // the browser when one is found
inline constexpr std::string_view kBrowserSource = "browser";
inline constexpr std::string_view kHttpSource = "http";

struct BrowserSettings {
    std::string source{kAutomaticSource};  // kAutomaticSource, kBrowserSource or kHttpSource
    std::string browserPath{};             // empty: chromium, google-chrome or edge on the PATH
    bool headless = false;                 // the browser window stays hidden
    std::string region{};  // the delivery region as typed or chosen ("P-C-D-T"); empty: the site's
    std::string pace{};    // seconds between result pages as typed; empty: the hosts' default
    bool operator==(const BrowserSettings&) const = default;
};

// The 配送地区 choices: none (the site's own), then the large cities, each "城市 P-C-D-T".
std::vector<std::string> RegionChoiceTexts();
// The region a choice or a typed text names: the "P-C-D-T" of a city choice, empty for none,
// else the text itself without surrounding blanks (checked when a search is built).
std::string RegionOfChoice(std::string_view text);

// The stored settings; a missing or unknown value keeps its default.
BrowserSettings LoadBrowserSettings(const std::filesystem::path& settingsFile);
// Writes the settings; false when the file could not be written.
bool SaveBrowserSettings(const std::filesystem::path& settingsFile,
                         const BrowserSettings& settings);

}  // namespace jdrank
