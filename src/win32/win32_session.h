#pragma once

#include <filesystem>
#include <memory>

#include "shell/shell.h"
#include "win32/main_window.h"
#include "win32/win32_dialogs.h"

namespace jdrank::win32 {

class HistoryPanel;
class SettingsPanel;
class TrayIcon;

// The Windows program put together: the shell with its process-wide objects, the main window
// built hidden and disabled over the shell's model with its tabs, and the system's dialogs,
// message boxes and tray icon as the shell's ports.
class Win32Session {
  public:
    explicit Win32Session(ShellOptions options);
    ~Win32Session();
    Win32Session(const Win32Session&) = delete;
    Win32Session& operator=(const Win32Session&) = delete;

    Shell& GetShell() { return shell_; }
    MainWindow& Window() { return *window_; }
    TrayIcon& Tray() { return *tray_; }
    HistoryPanel& History() { return *history_; }

    // The program's life: the window shows, the settings load and the reminders come up; the
    // message loop until the window is gone; the exit routine. While a search still runs the
    // process ends at once instead of waiting for it.
    int Run();

  private:
    bool End();

    Shell shell_;
    Win32TopWindows topWindows_;
    Win32MessagePresenter presenter_;
    std::unique_ptr<MainWindow> window_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<HistoryPanel> history_;
    std::unique_ptr<SettingsPanel> settings_;
};

// The README shipped beside the program (README.txt, else README.md up to four folders above);
// empty when there is none.
std::filesystem::path HelpFile();

}  // namespace jdrank::win32
