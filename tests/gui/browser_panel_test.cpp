/*
 * Drives the window's browser panel against a local demo site and the Chromium at
 * /usr/bin/chromium. It covers saving and reloading the panel's settings, searching through the
 * browser or over plain HTTP, a browser path that names no program, the session line and the login
 * wait. SetUp starts the site and records the browser processes already alive. Open builds a
 * session in which choosing a page source swaps the site's markup. TearDown waits for any search,
 * ends the session and expects no browser process beyond those recorded. LogInProfile plants a
 * cookie holding kSecret in the default profile, so tests can check that the log never shows its
 * value.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <chrono>

#include "../browser/browser_processes.h"
#include "browser/browser.h"
#include "browser/browser_finder.h"
#include "demosite/demo_script_pages.h"
#include "demosite/demo_site.h"
#include "gui/tab_control.h"
#include "gui_fixture.h"
#include "platform/ini/ini_profile.h"
#include "shell/browser_settings_layout.h"
#include "shell/settings_file.h"
#include "site_choice.h"

namespace jdrank::test {
namespace {

constexpr const char* kChromium = "/usr/bin/chromium";
constexpr const char* kSecret = "s3cr3t-window-session";

// The window over the demo site, whose markup follows the page source as the window program
// sets it, with its browser settings at hand. Every test checks that no browser is left.
class BrowserPanelTest : public GuiTest {
  protected:
    void SetUp() override {
        // Every test needs this browser, so without it the test stops here.
        ASSERT_TRUE(std::filesystem::exists(kChromium)) << "the browser tests need " << kChromium;
        ASSERT_TRUE(site_.Start());
        // Processes alive before the test are kept so that the check in TearDown counts only
        // browsers started during the test.
        before_ = LiveBrowserProcesses();
    }
    void TearDown() override {
        // A test may already have ended and reset the session itself; then only the process check
        // is left.
        if (session_) {
            // Waits up to 120 seconds for a running search, so the session is not ended while the
            // search still runs.
            session_->GetShell().Search().WaitDone(std::chrono::seconds(120));
            session_->End();
            session_.reset();
        }
        EXPECT_EQ(BrowserProcessesLeft(before_), std::set<long>{}) << "browser processes left";
    }

    void Open() {
        // The search host and the item host both point at the demo site.
        session_ = std::make_unique<gui::GuiSession>(gui::GuiSessionOptions{
            .shell = {.hosts = {site_.Host(), site_.Host()},
                      .programFolder = program_.path(),
                      .sourceChosen =
                          [this](std::string_view source) {
                              // Each source chosen in the window switches the demo site to markup
                              // for that source.
                              site_.SetMarkup(DemoMarkupFor(source));
                          }},
            .presenter = &presenter_,
            .openUrl = [](const std::string&) {},
        });
        session_->Start();
        // Message boxes shown during start-up are cleared, so each test counts only its own.
        presenter_.shown.clear();
    }
    gui::BrowserPanel& Panel() { return session_->Browser(); }
    // Chromium at the panel's settings: the browser source, no window.
    void ChooseHeadlessBrowser() {
        // Index 1 is the browser source. Index 0 is the automatic source, as
        // TheAutomaticSourceReadsTheDemoOverHttp checks.
        Panel().Source()->setCurrentIndex(1);
        Panel().BrowserPath()->setText(kChromium);
        // setText does not emit editingFinished, so the signal is raised by hand to hand the typed
        // path to the panel.
        Panel().BrowserPath()->editingFinished();
        Panel().Headless()->setChecked(true);
    }
    void ShowSettingsTab() {
        auto* tabs = Window().findChild<gui::TabControl*>(QString::fromUtf8(kTabControl.data()));
        // TheSessionLineSaysWhetherTheProfileHoldsASession expects the state to be Unknown before
        // this runs and to settle only afterwards.
        tabs->Bar()->setCurrentIndex(3);
        Window().show();
        Settle();
    }
    bool WaitForState(SessionState state) {
        // Waits up to 120000 ms for the panel to reach the state.
        return ProcessEventsUntil([&] { return Panel().State() == state; }, 120000);
    }
    // A session cookie that outlives the browser, set in the window's profile folder.
    void LogInProfile() {
        const auto profile = browser::DefaultProfileFolder(program_.path());
        std::filesystem::create_directories(profile);
        // A profile is used only while it is private; jdrank makes it so only when it creates it.
        std::filesystem::permissions(profile, std::filesystem::perms::owner_all);
        std::string error;
        auto browser = browser::Browser::Launch(
            {.program = kChromium, .profile = profile, .headless = true}, error);
        ASSERT_TRUE(browser) << error;
        // The cookie expires one hour after now (seconds since the epoch plus 3600). It is
        // therefore a stored cookie that survives closing this browser.
        const auto expires = std::chrono::duration_cast<std::chrono::seconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count() +
                             3600;
        // The cookie is scoped to the demo site's address over plain HTTP.
        const auto reply = browser->Call(
            "Storage.setCookies",
            {{"cookies", browser::Json::array({{{"name", "thor"},
                                                {"value", kSecret},
                                                {"url", "http://" + site_.Host() + "/"},
                                                {"expires", expires}}})}});
        ASSERT_TRUE(reply.ok) << reply.error;
        browser->Close();
    }

    int ListRequests() const {
        int count = 0;
        // Only requests whose path starts with the list path count, that is, requests for the
        // script-built list.
        for (const std::string& request : site_.Requests())
            count += request.starts_with(demo::kListPath) ? 1 : 0;
        return count;
    }
    bool SearchEnds() {
        return ProcessEventsUntil(
            [&] {
                // The search counts as ended only when the status bar's second part begins with
                // 任务完成 and the search no longer runs. The wait lasts at most 180000 ms.
                return Window().StatusPart(1)->text().startsWith("任务完成") &&
                       !session_->GetShell().Search().Running();
            },
            180000);
    }

    demo::DemoSite site_{demo::DemoMarkup::Mixed};
    std::set<long> before_;
};

TEST_F(BrowserPanelTest, SettingsAreKeptInNewKeysBesideTheEditBoxes) {
    Open();
    ChooseHeadlessBrowser();
    Ui().SetEditText(ui::EditField::Keyword, "手机");
    const auto file = SettingsPath(program_.path());
    EXPECT_EQ(platform::ReadProfileString(file, kBrowserSection, kSourceKey), "browser");
    EXPECT_EQ(platform::ReadProfileString(file, kBrowserSection, kBrowserPathKey), kChromium);
    EXPECT_EQ(platform::ReadProfileString(file, kBrowserSection, kHeadlessKey), "1");
    // The edit boxes reach the file only through SaveEditBoxes, unlike the browser settings
    // checked above, which are there already.
    SaveEditBoxes(Ui(), file);
    EXPECT_EQ(platform::ReadProfileString(file, kSettingsSection, "编辑框1"), "手机");

    // Ending and reopening the session makes the second Open read every setting back from the
    // file.
    session_->End();
    session_.reset();
    Open();
    EXPECT_EQ(Panel().Source()->currentIndex(), 1);
    EXPECT_EQ(Panel().BrowserPath()->text(), kChromium);
    EXPECT_TRUE(Panel().Headless()->isChecked());
    EXPECT_EQ(session_->GetShell().Browser().Settings(),
              (BrowserSettings{.source = "browser", .browserPath = kChromium, .headless = true}));
    EXPECT_EQ(Ui().EditText(ui::EditField::Keyword), "手机");
}

// The window's demo goes through the browser once the browser source is chosen: the demo site
// then serves its script-built search, whose list only a browser can read.
TEST_F(BrowserPanelTest, TheDemoSearchGoesThroughTheBrowserWhenChosen) {
    Open();
    ChooseHeadlessBrowser();
    // A single page keeps the search short, and that page gives the 60 rows expected below.
    Ui().SetEditText(ui::EditField::Pages, "1");
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    ASSERT_TRUE(SearchEnds());
    EXPECT_TRUE(Window().StatusPart(1)->text().endsWith("(浏览器)"))
        << Window().StatusPart(1)->text().toStdString();
    EXPECT_GT(ListRequests(), 0);
    EXPECT_EQ(Ui().ItemList().RowCount(), 60);
    // The search must run to its end without any message box.
    EXPECT_TRUE(presenter_.shown.empty());
}

// Left automatic, the demo is read over plain HTTP, as on the command line.
TEST_F(BrowserPanelTest, TheAutomaticSourceReadsTheDemoOverHttp) {
    Open();
    EXPECT_EQ(Panel().Source()->currentIndex(), 0);
    Ui().SetEditText(ui::EditField::Pages, "1");
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    ASSERT_TRUE(SearchEnds());
    EXPECT_FALSE(Window().StatusPart(1)->text().contains("浏览器"));
    // With the automatic source, the script-built list is never requested.
    EXPECT_EQ(ListRequests(), 0);
    EXPECT_GT(Ui().ItemList().RowCount(), 0);
}

TEST_F(BrowserPanelTest, ABrowserPathThatIsNoProgramStopsTheSearchWithAMessage) {
    Open();
    Panel().Source()->setCurrentIndex(1);
    // The path names a file that does not exist inside the program folder.
    Panel().BrowserPath()->setText((program_ / "no-such-browser").string().c_str());
    Panel().BrowserPath()->editingFinished();
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    Settle();
    // Exactly one message box names the missing path, and no request reaches the site, so the
    // search never started.
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text,
              std::string(kNoSuchBrowser) + (program_ / "no-such-browser").string());
    EXPECT_FALSE(session_->GetShell().Search().Running());
    EXPECT_TRUE(site_.Requests().empty());
}

// The line under the browser settings says whether the profile holds a session, never what.
TEST_F(BrowserPanelTest, TheSessionLineSaysWhetherTheProfileHoldsASession) {
    // The first pass runs without the planted session and the second with it, each in a fresh
    // session. Because the cookie is planted before the second Open, that pass starts logged in.
    for (const bool loggedIn : {false, true}) {
        SCOPED_TRACE(loggedIn);
        if (loggedIn)
            LogInProfile();
        Open();
        ChooseHeadlessBrowser();
        EXPECT_EQ(Panel().State(), SessionState::Unknown);
        ShowSettingsTab();
        const SessionState expected = loggedIn ? SessionState::LoggedIn : SessionState::LoggedOut;
        ASSERT_TRUE(WaitForState(expected));
        EXPECT_EQ(Panel().Session()->text().toStdString(), SessionText(expected));
        // The log must never contain the cookie's value.
        EXPECT_EQ(Ui().EditText(ui::EditField::Log).find(kSecret), std::string::npos);
        session_->End();
        session_.reset();
        // Each pass must leave no browser behind before the next pass starts.
        EXPECT_EQ(BrowserProcessesLeft(before_), std::set<long>{});
    }
}

// 登录京东 waits for the login on a thread of its own: the window goes on answering, and closing
// it ends the wait and the browser.
TEST_F(BrowserPanelTest, TheLoginWaitsWithoutFreezingTheWindowAndClosingTheWindowCancelsIt) {
    Open();
    ChooseHeadlessBrowser();
    QTest::mouseClick(Panel().LoginButton(), Qt::LeftButton);
    EXPECT_EQ(Panel().State(), SessionState::Waiting);
    EXPECT_EQ(Panel().LoginButton()->text().toStdString(), kCancelLoginCaption);
    EXPECT_EQ(Panel().Session()->text().toStdString(), SessionText(SessionState::Waiting));
    // The event loop runs while the login page waits; a search is refused meanwhile.
    ASSERT_TRUE(ProcessEventsUntil([&] { return site_.RequestCount(demo::kDemoLoginPath) > 0; }));
    QTest::mouseClick(Control<QPushButton>("按钮1"), Qt::LeftButton);
    Settle();
    ASSERT_EQ(presenter_.shown.size(), 1u);
    // Starting a search during the login is refused with kBrowserBusy while the browser stays
    // busy.
    EXPECT_EQ(presenter_.shown[0].text, kBrowserBusy);
    EXPECT_TRUE(session_->GetShell().Browser().Busy());

    // Closing the window ends the wait: the state falls back to LoggedOut, the caption returns and
    // the browser is no longer busy.
    Window().close();
    ASSERT_TRUE(WaitForState(SessionState::LoggedOut));
    EXPECT_EQ(Panel().LoginButton()->text().toStdString(), kLoginCaption);
    EXPECT_FALSE(session_->GetShell().Browser().Busy());
}

TEST_F(BrowserPanelTest, TheLoginEndsAtOnceWhenTheProfileHoldsASession) {
    // With the session planted first, the login reaches LoggedIn without anyone logging in, and
    // the button gets its caption back.
    LogInProfile();
    Open();
    ChooseHeadlessBrowser();
    QTest::mouseClick(Panel().LoginButton(), Qt::LeftButton);
    ASSERT_TRUE(WaitForState(SessionState::LoggedIn));
    EXPECT_EQ(Panel().LoginButton()->text().toStdString(), kLoginCaption);
    EXPECT_EQ(Ui().EditText(ui::EditField::Log).find(kSecret), std::string::npos);
}

}  // namespace
}  // namespace jdrank::test
