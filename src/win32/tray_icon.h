#pragma once

#include <windows.h>

#include <shellapi.h>

#include <functional>
#include <string>

namespace jdrank::win32 {

class MainWindow;

// The program's icon in the notification area: there while the window is hidden with a
// schedule set (a click shows the window again; its menu shows it or ends the program), and
// for alerts, which it shows as notifications.
class TrayIcon {
  public:
    explicit TrayIcon(MainWindow& window);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Adds the icon; false when the system has no notification area.
    bool Show();
    void Hide();
    bool Shown() const { return shown_; }
    void SetTip(const std::string& text);
    // A notification from the icon (added for it when it is not there).
    void Notify(const std::string& title, const std::string& text);
    // The notifications shown, for tests.
    const std::vector<std::string>& Notified() const { return notified_; }

  private:
    LRESULT Message(WPARAM w, LPARAM l);
    void Restore();
    NOTIFYICONDATAW Data(UINT flags) const;

    MainWindow& window_;
    bool shown_ = false;
    std::wstring tip_ = L"jdrank";
    std::vector<std::string> notified_;
};

}  // namespace jdrank::win32
