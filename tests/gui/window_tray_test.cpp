#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTest>

#include "gui_fixture.h"
#include "platform/ini/ini_profile.h"
#include "shell/kept_alert_address.h"
#include "shell/settings_file.h"

namespace jdrank::test {
namespace {

// The window over a temporary program folder that records into a history file there, with the
// tray as a test says the desktop has it.
class WindowTrayTest : public GuiTest {
  protected:
    void Open(bool trayAvailable = true) {
        session_ = std::make_unique<gui::GuiSession>(gui::GuiSessionOptions{
            .shell = {.hosts = {"127.0.0.1:1", "127.0.0.1:1"},
                      .programFolder = program_.path(),
                      .historyFile = program_ / "history.sqlite"},
            .presenter = &presenter_,
            .openUrl = [](const std::string&) {},
            .trayAvailable = trayAvailable,
        });
        session_->Start();
        Settle();
    }
    void Reopen() {
        session_->End();
        session_.reset();
        Open();
    }
    void Type(QLineEdit* edit, const QString& text) {
        edit->setText(text);
        edit->editingFinished();
    }
    void SetSchedule(bool enabled) {
        session_->Schedule().Enabled()->setChecked(enabled);
        Settle();
    }
};

TEST_F(WindowTrayTest, ClosingTheWindowGoesToTheTrayOnlyWithATrayAndASchedule) {
    struct Case {
        bool tray;
        bool schedule;
        bool staysInTray;
    };
    for (const Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                         Case{false, false, false}}) {
        SCOPED_TRACE(::testing::Message() << "tray " << c.tray << ", schedule " << c.schedule);
        Open(c.tray);
        SetSchedule(c.schedule);
        ASSERT_TRUE(Window().isVisible());
        presenter_.answer = MessageButton::Yes;  // without a tray: yes, stop the schedule
        const bool closed = Window().close();
        Settle();
        EXPECT_EQ(closed, !c.staysInTray);
        EXPECT_FALSE(Window().isVisible());
        EXPECT_EQ(session_->Tray().InTray(), c.staysInTray);
        EXPECT_EQ(QApplication::quitOnLastWindowClosed(), !c.staysInTray);
        EXPECT_EQ(session_->Tray().Icon() != nullptr, c.tray);
        session_->End();
        session_.reset();
    }
}

// The tray's tooltip names the next run; its menu offers 立即运行 beside 显示窗口 and 退出.
TEST_F(WindowTrayTest, TheTrayTellsTheNextRunAndRunsNow) {
    Open();
    EXPECT_EQ(session_->Tray().ToolTip(), "jdrank");
    Type(session_->Schedule().Time(), "21:30");
    SetSchedule(true);
    EXPECT_TRUE(session_->Tray().ToolTip().startsWith("jdrank\n下次定时运行："))
        << session_->Tray().ToolTip().toStdString();
    ASSERT_NE(session_->Tray().Icon(), nullptr);
    EXPECT_EQ(session_->Tray().Icon()->toolTip(), session_->Tray().ToolTip());
    QStringList actions;
    for (QAction* action : session_->Tray().Icon()->contextMenu()->actions())
        actions << action->text();
    EXPECT_EQ(actions, (QStringList{"显示窗口", "立即运行", "退出"}));
    SetSchedule(false);
    EXPECT_EQ(session_->Tray().ToolTip(), "jdrank");
}

// Without a tray, closing the window with the schedule on asks first; "no" keeps it open.
TEST_F(WindowTrayTest, WithoutATrayClosingAsksBeforeEndingTheSchedule) {
    Open(false);
    SetSchedule(true);
    presenter_.shown.clear();
    presenter_.answer = MessageButton::No;
    EXPECT_FALSE(Window().close());
    Settle();
    EXPECT_TRUE(Window().isVisible());
    ASSERT_EQ(presenter_.shown.size(), 1u);
    EXPECT_EQ(presenter_.shown[0].text, gui::kStopScheduleQuestion);
    EXPECT_TRUE(session_->Schedule().Schedule().Settings().enabled);
    presenter_.answer = MessageButton::Yes;
    EXPECT_TRUE(Window().close());
    Settle();
    EXPECT_FALSE(Window().isVisible());
}

TEST_F(WindowTrayTest, TheScheduleGoesOnInTheTrayAndTheMenuShowsTheWindowOrQuits) {
    Open();
    Type(session_->Schedule().Time(), "21:30");
    SetSchedule(true);
    const auto due = session_->Schedule().Schedule().Due();
    ASSERT_TRUE(due);
    Window().close();
    Settle();
    ASSERT_TRUE(session_->Tray().InTray());
    EXPECT_EQ(session_->Schedule().Schedule().Due(), due);
    EXPECT_FALSE(session_->Schedule().NextRun()->text().isEmpty());

    session_->Tray().ShowAction()->trigger();
    Settle();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_FALSE(session_->Tray().InTray());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());

    Window().close();  // into the tray again, then quit from its menu
    Settle();
    ASSERT_TRUE(session_->Tray().InTray());
    session_->Tray().QuitAction()->trigger();
    Settle();
    EXPECT_FALSE(Window().isVisible());
    EXPECT_FALSE(session_->Tray().InTray());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
}

// The schedule and the alert threshold come back at the next start; the webhook address, which
// may hold a token, is never written.
TEST_F(WindowTrayTest, ScheduleAndAlertDropSurviveARestartButTheWebhookDoesNot) {
    Open();
    Type(session_->Schedule().Time(), "21:30");
    Type(session_->Schedule().Hours(), "6");
    SetSchedule(true);
    Type(session_->Alerts().Drop(), "5");
    Type(session_->Alerts().Webhook(), "https://chat.example.com/hook?token=t0ken-SECRET");
    Reopen();

    EXPECT_TRUE(session_->Schedule().Enabled()->isChecked());
    EXPECT_EQ(session_->Schedule().Time()->text(), "21:30");
    EXPECT_EQ(session_->Schedule().Hours()->text(), "6");
    const ScheduleSettings& restored = session_->Schedule().Schedule().Settings();
    EXPECT_TRUE(restored.enabled);
    EXPECT_EQ(restored.hour, 21);
    EXPECT_EQ(restored.minute, 30);
    EXPECT_EQ(restored.everyHours, 6);
    EXPECT_TRUE(session_->Schedule().Schedule().Due());
    EXPECT_EQ(session_->Alerts().Drop()->text(), "5");
    EXPECT_EQ(session_->GetShell().Recorder()->Alerts().Settings().dropBy, 5);
    EXPECT_TRUE(session_->Alerts().Webhook()->text().isEmpty());
    EXPECT_TRUE(session_->GetShell().Recorder()->Alerts().Settings().webhook.empty());
    EXPECT_EQ(ReadFileBytes(SettingsPath(program_.path())).find("t0ken"), std::string::npos);

    // Bad values in the file keep the defaults.
    SetSchedule(false);
    session_->End();
    session_.reset();
    const auto file = SettingsPath(program_.path());
    ASSERT_TRUE(platform::WriteProfileString(file, "定时运行", "时间", "25:99"));
    ASSERT_TRUE(platform::WriteProfileString(file, "定时运行", "间隔小时", "-1"));
    ASSERT_TRUE(platform::WriteProfileString(file, "提醒", "下降名次", "0"));
    Open();
    EXPECT_FALSE(session_->Schedule().Enabled()->isChecked());
    EXPECT_EQ(session_->Schedule().Time()->text(), "08:00");
    EXPECT_EQ(session_->Schedule().Hours()->text(), "0");
    EXPECT_EQ(session_->GetShell().Recorder()->Alerts().Settings().dropBy, 3);
}

// The 设置 page's format choice is used by the alerts and kept in the settings file; the signing
// secret is typed into a field that never shows it, reaches the alerts, and is written neither to
// the settings file nor to the log box (without a secret store: kept for the session, as said).
TEST_F(WindowTrayTest, AlertFormatIsKeptAndTheSigningSecretIsNeverShown) {
    Open();
    QComboBox* format = session_->Alerts().Format();
    QStringList entries;
    for (int i = 0; i < format->count(); ++i)
        entries << format->itemText(i);
    EXPECT_EQ(entries, (QStringList{"自动 (按地址)", "JSON", "钉钉", "企业微信", "飞书"}));
    EXPECT_EQ(format->currentIndex(), 0);
    format->setCurrentIndex(4);
    format->activated(4);
    EXPECT_EQ(session_->GetShell().Recorder()->Alerts().Settings().format,
              history::AlertFormat::Feishu);

    QLineEdit* secret = session_->Alerts().Secret();
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    Type(secret, "SECsign-9f8e7d");
    EXPECT_EQ(session_->GetShell().Recorder()->Alerts().Settings().secret, "SECsign-9f8e7d");
    Settle();
    const std::string log = Ui().EditText(ui::EditField::Log);
    EXPECT_NE(log.find("提醒加签密钥已设置"), std::string::npos) << log;
    EXPECT_NE(log.find(kSessionOnlyText), std::string::npos) << log;  // no store in this test
    EXPECT_EQ(log.find("SECsign"), std::string::npos) << log;
    EXPECT_NE(secret->displayText(), secret->text());

    Reopen();
    EXPECT_EQ(session_->Alerts().Format()->currentIndex(), 4);
    EXPECT_EQ(session_->GetShell().Recorder()->Alerts().Settings().format,
              history::AlertFormat::Feishu);
    const std::string file = ReadFileBytes(SettingsPath(program_.path()));
    EXPECT_NE(file.find("feishu"), std::string::npos);
    EXPECT_EQ(file.find("SECsign"), std::string::npos);
}

// The window comes back where it was left, as large as it was; a place on a screen that is gone
// is not used. The browser's window is placed beside it, never over its 停止 button, wherever the
// window goes.
TEST_F(WindowTrayTest, TheWindowsPlaceIsKeptAndTheBrowserOpensBesideIt) {
    Open();
    // The test's screen is 800 wide: the window with its frame only just fits at its left edge.
    const QRect left(2, 30, 798, 600);
    Window().setGeometry(left);
    ASSERT_TRUE(ProcessEventsUntil([&] { return Window().geometry() == left; }));
    const auto browserPlace = [&] { return session_->GetShell().Browser().BrowserWindowPlace(); };
    ASSERT_TRUE(browserPlace());
    EXPECT_EQ(*browserPlace(), Window().BrowserPlace());
    const QWidget* stop = Control("按钮4");
    const QRect stopRect(stop->mapToGlobal(QPoint(0, 0)), stop->size());
    const QRect browser(browserPlace()->x, browserPlace()->y, browserPlace()->width,
                        browserPlace()->height);
    EXPECT_FALSE(browser.intersects(stopRect));
    const QRect lower = left.translated(0, 50);
    Window().setGeometry(lower);
    ASSERT_TRUE(ProcessEventsUntil(
        [&] { return Window().geometry() == lower && browserPlace() == Window().BrowserPlace(); }));

    Reopen();
    Settle();
    EXPECT_EQ(Window().geometry(), lower);
    EXPECT_EQ(LoadWindowPlace(SettingsPath(program_.path()))->rect, (ScreenRect{2, 80, 798, 600}));

    // A place on a screen that is gone: the window starts on the screen there is.
    session_->End();
    session_.reset();
    ASSERT_TRUE(SaveWindowPlace(SettingsPath(program_.path()), {.rect = {-3000, 40, 798, 600}}));
    Open();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(available.contains(Window().geometry().center()));
}

}  // namespace
}  // namespace jdrank::test
