#include "shell/browser_settings.h"

#include <gtest/gtest.h>

#include "platform/ini/ini_profile.h"
#include "shell/settings_file.h"
#include "shell/window_browser.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

class BrowserSettingsTest : public ::testing::Test {
  protected:
    test::TempDir folder_;
    const std::filesystem::path file_ = SettingsPath(folder_.path());
};

TEST_F(BrowserSettingsTest, DefaultsWithoutAFileAndARoundTripBesideTheEditBoxes) {
    EXPECT_EQ(LoadBrowserSettings(file_), BrowserSettings{});
    ASSERT_TRUE(platform::WriteProfileString(file_, kSettingsSection, "编辑框1", "手机"));
    const BrowserSettings settings{
        .source = "browser", .browserPath = "/opt/浏览器/chrome", .headless = true};
    ASSERT_TRUE(SaveBrowserSettings(file_, settings));
    EXPECT_EQ(LoadBrowserSettings(file_), settings);
    EXPECT_EQ(platform::ReadProfileString(file_, kSettingsSection, "编辑框1"), "手机");
    EXPECT_EQ(platform::ReadProfileString(file_, kBrowserSection, kSourceKey), "browser");
}

TEST_F(BrowserSettingsTest, AnUnknownSourceIsTheAutomaticOne) {
    for (const char* stored : {"firefox", "BROWSER", " "}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(platform::WriteProfileString(file_, kBrowserSection, kSourceKey, stored));
        EXPECT_EQ(LoadBrowserSettings(file_).source, kAutomaticSource);
    }
}

TEST_F(BrowserSettingsTest, TheWindowsSourceFollowsItsSettingsAndItsHosts) {
    struct Case {
        const char* label;
        SiteHosts hosts;
        BrowserSettings settings;
        std::string expected;  // a source name or a message
    };
    const SiteHosts standIn{"127.0.0.1:8080", "127.0.0.1:8080"};
    const std::string missing = (folder_ / "no-browser").string();
    const Case cases[] = {
        {"a stand-in, automatic: http", standIn, {}, "http"},
        {"a stand-in, http", standIn, {.source = "http"}, "http"},
        {"a stand-in, browser at a given path",
         standIn,
         {.source = "browser", .browserPath = "/usr/bin/chromium"},
         "browser"},
        {"a path that is no program",
         {},
         {.browserPath = missing},
         std::string(kNoSuchBrowser) + missing},
        {"a blank path is looked for", standIn, {.source = "http", .browserPath = "  "}, "http"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WindowBrowser browser(c.hosts, folder_.path());
        browser.SetSettings(c.settings);
        const auto chosen = browser.Choose();
        if (const auto* choice = std::get_if<browser::SourceChoice>(&chosen))
            EXPECT_EQ(choice->name, c.expected);
        else
            EXPECT_EQ(std::get<std::string>(chosen), c.expected);
    }
}

TEST_F(BrowserSettingsTest, PrepareSearchTellsTheSourceOrRefuses) {
    std::vector<std::string> heard;
    WindowBrowser browser({"127.0.0.1:8080", "127.0.0.1:8080"}, folder_.path(),
                          [&](std::string_view source) { heard.emplace_back(source); });
    RankSearch search;
    EXPECT_EQ(browser.PrepareSearch(search), std::nullopt);
    EXPECT_EQ(heard, std::vector<std::string>{"http"});
    browser.SetSettings({.browserPath = (folder_ / "none").string()});
    EXPECT_EQ(browser.PrepareSearch(search),
              std::string(kNoSuchBrowser) + (folder_ / "none").string());
    EXPECT_EQ(heard.size(), 1u);
}

}  // namespace
}  // namespace jdrank
