// The rules and the saving of the panels' settings, shared by both windows.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/ini/ini_profile.h"
#include "shell/alert_control.h"
#include "shell/history_recorder.h"
#include "shell/panel_fields.h"
#include "shell/schedule_control.h"
#include "shell/settings_file.h"
#include "shell/shell.h"
#include "shell/watch_settings.h"
#include "support/temp_dir.h"

namespace jdrank::test {
namespace {

TEST(PanelFieldsTest, EachBoxKeepsWhatItsRuleTakesAndRefusesTheRest) {
    struct Case {
        PanelEdit edit;
        std::string typed;
        std::optional<std::string> kept;
    };
    const Case cases[] = {
        {PanelEdit::ScheduleTime, " 8:5 ", "08:05"},
        {PanelEdit::ScheduleTime, "23:59", "23:59"},
        {PanelEdit::ScheduleTime, "24:00", std::nullopt},
        {PanelEdit::ScheduleTime, "08:60", std::nullopt},
        {PanelEdit::ScheduleTime, "0800", std::nullopt},
        {PanelEdit::ScheduleHours, " 6 ", "6"},
        {PanelEdit::ScheduleHours, "0", "0"},
        {PanelEdit::ScheduleHours, "25", std::nullopt},
        {PanelEdit::ScheduleHours, "-1", std::nullopt},
        {PanelEdit::AlertDrop, "1000", "1000"},
        {PanelEdit::AlertDrop, "0", std::nullopt},
        {PanelEdit::AlertDrop, "三", std::nullopt},
        {PanelEdit::Webhook, "  ", ""},
        {PanelEdit::Webhook, " https://hooks.example/x?token=1 ",
         "https://hooks.example/x?token=1"},
        {PanelEdit::Webhook, "http://hooks.example/x", std::nullopt},  // a token in clear text
        {PanelEdit::BrowserPath, "  C:\\Chrome\\chrome.exe ", "C:\\Chrome\\chrome.exe"},
        {PanelEdit::StoreAddress, " ", ""},
        {PanelEdit::StoreAddress, " postgresql://jd@db.example/jdrank ",
         "postgresql://jd@db.example/jdrank"},
        {PanelEdit::StoreAddress, "D:\\排名\\history.sqlite", "D:\\排名\\history.sqlite"},
        {PanelEdit::StoreAddress, "postgresql://jd:secret@db.example/jdrank", std::nullopt},
        {PanelEdit::StoreAddress, "postgres://db.example/jdrank?password=secret", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.edit).rule(c.typed), c.kept) << c.typed;
    // Each preset passes its own rule.
    for (const PanelField& field : kPanelFields)
        EXPECT_EQ(field.rule(field.preset), std::string(field.preset)) << field.control;
}

class PanelControlsTest : public ::testing::Test {
  protected:
    TempDir program_;
    Shell shell_{{.hosts = {"127.0.0.1:1", "127.0.0.1:1"},
                  .programFolder = program_.path(),
                  .historyFile = program_.path() / "h.sqlite"}};
    std::filesystem::path settings_ = SettingsPath(program_.path());
    const RunSchedule::TimePoint now_ = std::chrono::system_clock::now();
};

TEST_F(PanelControlsTest, TheScheduleKeepsGoodTextsSavesThemAndPlansTheNextRun) {
    ScheduleControl control(shell_, [](std::chrono::seconds) { return std::chrono::seconds(0); });
    EXPECT_EQ(control.Restore(now_), (ScheduleView{false, "08:00", "0"}));
    EXPECT_TRUE(control.NextRunText().empty());
    const ScheduleView shown = control.Apply({true, " 21:30", "x"}, now_);
    EXPECT_EQ(shown, (ScheduleView{true, "21:30", "0"}));  // a bad count keeps the last good one
    EXPECT_FALSE(control.NextRunText().empty());
    EXPECT_EQ(platform::ReadProfileString(settings_, kScheduleSection, kScheduleTimeKey), "21:30");

    ScheduleControl again(shell_);
    EXPECT_EQ(again.Restore(now_), (ScheduleView{true, "21:30", "0"}));
    EXPECT_TRUE(again.Schedule().Due());
}

TEST_F(PanelControlsTest, AlertsTakeTheDropAndTheAddressAndSayWhatBecameOfTheAddress) {
    AlertControl control(shell_.Recorder(), shell_.Ui(), settings_);
    ASSERT_TRUE(control.Enabled());
    EXPECT_EQ(control.Restore().drop, "3");
    EXPECT_EQ(control.Apply({"http://hooks.example/x?token=secret", "9"}).drop, "9");
    EXPECT_EQ(shell_.Recorder()->Alerts().Settings().dropBy, 9);
    EXPECT_TRUE(shell_.Recorder()->Alerts().Settings().webhook.empty());
    EXPECT_EQ(control.Apply({"https://hooks.example/x?token=secret", "bad"}).drop, "9");
    EXPECT_EQ(shell_.Recorder()->Alerts().Settings().webhook,
              "https://hooks.example/x?token=secret");
    const std::string log = shell_.Ui().EditText(ui::EditField::Log);
    EXPECT_NE(log.find("提醒 Webhook 不可用"), std::string::npos) << log;
    EXPECT_NE(log.find("提醒 Webhook：https://hooks.example"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    // The drop is kept for the next start, the address is not.
    EXPECT_EQ(LoadAlertDrop(settings_), 9);
    EXPECT_EQ(platform::ReadProfileString(settings_, kAlertSection, "webhook"), "");
    AlertControl next(shell_.Recorder(), shell_.Ui(), settings_);
    EXPECT_EQ(next.Restore().drop, "9");
}

// The rise and the top places: off (0) at first, a number the rule takes reaches the alerts and
// the next start, a bad one leaves the setting as it was.
TEST_F(PanelControlsTest, AlertsTakeTheRiseAndTheTopPlaces) {
    AlertControl control(shell_.Recorder(), shell_.Ui(), settings_);
    const AlertView first = control.Restore();
    EXPECT_EQ(first.rise, "0");
    EXPECT_EQ(first.top, "0");
    AlertView typed = first;
    typed.rise = " 5 ";
    typed.top = "10";
    const AlertView shown = control.Apply(typed);
    EXPECT_EQ(shown.rise, "5");
    EXPECT_EQ(shown.top, "10");
    EXPECT_EQ(shell_.Recorder()->Alerts().Settings().riseBy, 5);
    EXPECT_EQ(shell_.Recorder()->Alerts().Settings().topN, 10);
    typed.rise = "-1";
    typed.top = "1001";
    EXPECT_EQ(control.Apply(typed).rise, "5");
    EXPECT_EQ(shell_.Recorder()->Alerts().Settings().topN, 10);
    AlertControl next(shell_.Recorder(), shell_.Ui(), settings_);
    const AlertView restored = next.Restore();
    EXPECT_EQ(restored.rise, "5");
    EXPECT_EQ(restored.top, "10");
    EXPECT_EQ(platform::ReadProfileString(settings_, kAlertSection, "上升名次"), "5");
}

}  // namespace
}  // namespace jdrank::test
