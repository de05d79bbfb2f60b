#pragma once

#include <memory>
#include <optional>

#include "gui/alert_outlets.h"
#include "gui/browser_panel.h"
#include "gui/history_tab.h"
#include "gui/main_window.h"
#include "gui/qt_message_presenter.h"
#include "gui/qt_top_windows.h"
#include "gui/schedule_panel.h"
#include "gui/store_panel.h"
#include "gui/watch_pair_dialog.h"
#include "gui/window_tray.h"
#include "shell/shell.h"

namespace jdrank::gui {

struct GuiSessionOptions {
    ShellOptions shell;
    MessagePresenter* presenter = nullptr;   // nullptr: Qt message boxes
    UrlOpener openUrl = {};                  // empty: the default web browser
    SaveDialog saveDialog = {};              // empty: the Qt save dialog over the main window
    PairDialog pairDialog = {};              // empty: the Qt watch pair dialog
    OpenDialog openDialog = {};              // empty: the Qt open dialog over the main window
    std::optional<bool> trayAvailable = {};  // none: as the desktop says
};

// The program put together: the shell with its process-wide objects, the main window built
// hidden and disabled over the shell's model, and the toolkit services the shell uses.
class GuiSession {
  public:
    explicit GuiSession(GuiSessionOptions options);
    ~GuiSession();
    GuiSession(const GuiSession&) = delete;
    GuiSession& operator=(const GuiSession&) = delete;

    Shell& GetShell() { return shell_; }
    MainWindow& Window() { return *window_; }
    HistoryTab& History() { return *history_; }
    AlertOutlets& Alerts() { return *alerts_; }
    SchedulePanel& Schedule() { return *schedule_; }
    BrowserPanel& Browser() { return *browser_; }
    StorePanel& Store() { return *store_; }
    WindowTray& Tray() { return *tray_; }

    // The window's created handler: the window shows, the settings load, the reminders come up.
    void Start();
    // After the window has closed: the window goes, then the exit routine. False when a search
    // still runs; the caller then ends the process without waiting for it.
    bool End();

    // The program's life: Start, the event loop until the window closes, End. Returns the loop's
    // exit code; while a search still runs the process ends here at once instead.
    int Run();

  private:
    Shell shell_;
    QtTopWindows topWindows_;
    QtMessagePresenter qtPresenter_;
    std::unique_ptr<MainWindow> window_;
    HistoryTab* history_ = nullptr;      // owned by its tab page
    AlertOutlets* alerts_ = nullptr;     // owned by the 设置 page
    SchedulePanel* schedule_ = nullptr;  // owned by the history tab page
    BrowserPanel* browser_ = nullptr;    // owned by the 设置 page
    StorePanel* store_ = nullptr;        // owned by the 设置 page
    WindowTray* tray_ = nullptr;         // owned by the main window
    bool shown_ = false;                 // the window was shown: its place is kept at the end
};

}  // namespace jdrank::gui
