#pragma once

#include <string>

#include "shell/alert_control.h"
#include "shell/browser_control.h"
#include "shell/shell.h"

namespace jdrank::win32 {

class MainWindow;
class TrayIcon;

// The 设置 tab's panels beside the cookie file and the time-out: the alert settings (each alert
// also a notification of the tray icon) and the browser settings with 登录京东 and its 登录状态
// line. The rules and the saving are the shell's; the browser's tasks report back by posted
// messages.
class SettingsPanel {
  public:
    SettingsPanel(MainWindow& window, Shell& shell, TrayIcon& tray);
    ~SettingsPanel();
    SettingsPanel(const SettingsPanel&) = delete;
    SettingsPanel& operator=(const SettingsPanel&) = delete;

  private:
    void ApplyAlerts();
    void ApplyBrowser();
    void CheckSession();
    void LoginClicked();
    void Finished(const BrowserTaskEnd& end);
    void ShowState(SessionState state);
    WindowBrowser::TaskDone PostFinished();

    MainWindow& window_;
    Shell& shell_;
    TrayIcon& tray_;
    AlertControl alerts_;
    BrowserControl browser_;
    SessionState state_ = SessionState::Unknown;
    bool loginRunning_ = false;
    bool shown_ = false;
};

}  // namespace jdrank::win32
