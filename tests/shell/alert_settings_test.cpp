#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>

#include "history/alert_format.h"
#include "platform/ini/ini_profile.h"
#include "platform/text/utf8_path.h"
#include "shell/alert_control.h"
#include "shell/alert_settings_layout.h"
#include "shell/history_recorder.h"
#include "shell/kept_alert_address.h"
#include "shell/settings_file.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

constexpr std::string_view kWebhook =
    "https://oapi.dingtalk.com/robot/send?access_token=t0ken-SECRET";
constexpr std::string_view kSecret = "SECsign-9f8e7d";

// The alert settings of one window over a program folder: its model, its recorder and the
// control both windows use.
struct AlertWindow {
    explicit AlertWindow(const std::filesystem::path& program)
        : settings(SettingsPath(program)),
          recorder(program / "history.sqlite", ui),
          control(&recorder, ui, settings) {}

    std::filesystem::path settings;
    ui::UiModel ui;
    HistoryRecorder recorder;
    AlertControl control;
};

class AlertSettingsTest : public ::testing::Test {
  protected:
    test::TempDir program_;
};

// The choice lists every format in the order of kAllAlertFormats, by its words.
TEST(AlertFormatChoice, ListsEveryFormatByItsWords) {
    std::string entries;
    for (const history::AlertFormat format : history::kAllAlertFormats)
        entries += (entries.empty() ? "" : "|") + std::string(history::AlertFormatWords(format));
    int boxes = 0;
    for (const ControlLayout& control : kAlertControls) {
        if (control.name == kAlertFormatBox) {
            EXPECT_EQ(control.text, entries);
            ++boxes;
        }
    }
    EXPECT_EQ(boxes, 1);
}

// The address and the signing secret go to the secret store and come back at the next start
// with the chosen format (kept in the settings file); neither the token nor the secret reaches
// the settings file or the log box; an emptied secret is removed from the store.
TEST_F(AlertSettingsTest, AddressSecretAndFormatSurviveARestartOnlyTheFormatInTheFile) {
    const int dingTalk = 2;
    ASSERT_EQ(history::kAllAlertFormats[dingTalk], history::AlertFormat::DingTalk);
    {
        AlertWindow window(program_.path());
        window.control.Restore();
        const AlertView shown = window.control.Apply({.webhook = " " + std::string(kWebhook),
                                                      .drop = "4",
                                                      .format = dingTalk,
                                                      .secret = std::string(kSecret)});
        EXPECT_EQ(shown.format, dingTalk);
        const history::AlertSettings settings = window.recorder.Alerts().Settings();
        EXPECT_EQ(settings.webhook, kWebhook);
        EXPECT_EQ(settings.secret, kSecret);
        EXPECT_EQ(settings.format, history::AlertFormat::DingTalk);
        const std::string log = window.ui.EditText(ui::EditField::Log);
        EXPECT_NE(log.find("提醒格式：钉钉"), std::string::npos) << log;
        EXPECT_NE(log.find("提醒加签密钥已设置"), std::string::npos) << log;
        EXPECT_EQ(log.find("t0ken"), std::string::npos) << log;
        EXPECT_EQ(log.find(kSecret), std::string::npos) << log;
        EXPECT_EQ(log.find(kSessionOnlyText), std::string::npos) << log;  // a store took them
    }
    const std::string file = test::ReadFileBytes(SettingsPath(program_.path()));
    EXPECT_EQ(platform::ReadProfileString(SettingsPath(program_.path()), "提醒", "格式"),
              "dingtalk");
    EXPECT_EQ(file.find("t0ken"), std::string::npos);
    EXPECT_EQ(file.find(kSecret), std::string::npos);
    {
        AlertWindow window(program_.path());
        const AlertView shown = window.control.Restore();
        EXPECT_EQ(shown.webhook, kWebhook);
        EXPECT_EQ(shown.secret, kSecret);
        EXPECT_EQ(shown.format, dingTalk);
        EXPECT_EQ(shown.drop, "4");
        const history::AlertSettings settings = window.recorder.Alerts().Settings();
        EXPECT_EQ(settings.secret, kSecret);
        EXPECT_EQ(settings.format, history::AlertFormat::DingTalk);
        // The secret emptied: removed from the store, the address kept.
        window.control.Apply({.webhook = shown.webhook, .drop = "4", .format = 0, .secret = ""});
        EXPECT_NE(window.ui.EditText(ui::EditField::Log).find("提醒加签密钥已清除"),
                  std::string::npos);
    }
    const KeptAlertAddress kept =
        LoadKeptAlertAddress(platform::Utf8FromPath(SettingsPath(program_.path())));
    EXPECT_TRUE(kept.storeAvailable);
    EXPECT_EQ(kept.webhook, kWebhook);
    EXPECT_TRUE(kept.secret.empty());
    AlertWindow window(program_.path());
    EXPECT_EQ(window.control.Restore().format, 0);  // 自动 chosen again
    EXPECT_TRUE(window.recorder.Alerts().Settings().secret.empty());
}

#ifndef _WIN32
// Without a secret store both are kept for the session, and the log box says so.
TEST_F(AlertSettingsTest, WithoutASecretStoreTheyAreKeptForTheSessionOnly) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(bus, nullptr) << "run under with_keyring.sh";
    const std::string keptBus = bus;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    {
        AlertWindow window(program_.path());
        window.control.Restore();
        window.control.Apply({.webhook = std::string(kWebhook),
                              .drop = "3",
                              .format = 0,
                              .secret = std::string(kSecret)});
        EXPECT_EQ(window.recorder.Alerts().Settings().secret, kSecret);
        EXPECT_NE(window.ui.EditText(ui::EditField::Log).find(kSessionOnlyText), std::string::npos);
    }
    AlertWindow window(program_.path());
    EXPECT_TRUE(window.control.Restore().secret.empty());
    setenv("DBUS_SESSION_BUS_ADDRESS", keptBus.c_str(), 1);
}
#endif

}  // namespace
}  // namespace jdrank
