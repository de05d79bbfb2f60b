#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/alert_control.h"
#include "shell/browser_control.h"
#include "shell/shell.h"
#include "shell/store_control.h"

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
    // Told when the 历史数据库 box changed the window's store (the history tab reads it again).
    void SetOnStoreChanged(std::function<void()> changed) { storeChanged_ = std::move(changed); }
    ~SettingsPanel();
    SettingsPanel(const SettingsPanel&) = delete;
    SettingsPanel& operator=(const SettingsPanel&) = delete;

  private:
    void ApplyAlerts();
    void ApplyBrowser(std::optional<std::string> region = std::nullopt);
    void ApplyStore();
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
    StoreControl store_;
    std::function<void()> storeChanged_;
    SessionState state_ = SessionState::Unknown;
    bool loginRunning_ = false;
    bool shown_ = false;
};

}  // namespace jdrank::win32
