#pragma once

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace jdrank::gui {

inline constexpr const char* kShowWindowAction = "显示窗口";
inline constexpr const char* kQuitAction = "退出";
inline constexpr const char* kRunNowAction = "立即运行";
inline constexpr const char* kInTrayMessage =
    "jdrank 在托盘中继续定时运行；右键点击图标可显示窗口或退出。";

// The program's icon in the system tray, with a menu that shows the window or quits. Closing the
// window while `keepRunning` holds (a schedule is set) hides it into the tray instead, and the
// program goes on; without a tray, or with nothing to keep running, it closes as before.
inline constexpr const char* kStopScheduleQuestion =
    "定时运行已开启，但系统没有托盘，关闭窗口会停止定时运行。确定关闭吗？";

class WindowTray : public QObject {
    Q_OBJECT
  public:
    // `trayAvailable`: whether the desktop has a tray (asked of the system by the program; told
    // by tests).
    WindowTray(QWidget* window, std::function<bool()> keepRunning, bool trayAvailable);
    ~WindowTray() override;

    // The icon, or nullptr when there is no tray; alerts show their notifications through it.
    QSystemTrayIcon* Icon() const { return icon_; }
    QMenu* Menu() const { return menu_; }
    QAction* ShowAction() const { return show_; }
    QAction* QuitAction() const { return quit_; }
    // The window has been hidden into the tray (and not shown again since).
    bool InTray() const { return inTray_; }
    // Without a tray, closing the window while the schedule runs ends it: `ask` says whether
    // the user wants that (true: close).
    void SetAskStop(std::function<bool()> ask) { askStop_ = std::move(ask); }
    // The tray menu's 立即运行 and the tooltip's next run ("" when none is due).
    void SetRunNow(std::function<void()> runNow) { runNow_ = std::move(runNow); }
    void SetNextRun(const QString& text);
    QString ToolTip() const;

    void ShowWindow();
    // Closes the window for good and ends the event loop.
    void Quit();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* window_;
    std::function<bool()> keepRunning_;
    std::function<bool()> askStop_;
    std::function<void()> runNow_;
    QString toolTip_ = QStringLiteral("jdrank");
    QSystemTrayIcon* icon_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* show_ = nullptr;
    QAction* quit_ = nullptr;
    bool inTray_ = false;
    bool quitting_ = false;
    bool told_ = false;  // the tray's message has been shown once
};

}  // namespace jdrank::gui
