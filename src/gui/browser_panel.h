#pragma once

#include <QObject>
#include <filesystem>

#include "shell/browser_control.h"
#include "shell/window_browser.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace jdrank {
class Shell;
}

namespace jdrank::gui {

// The browser settings of the 设置 page: the page source, the browser's path and the check box
// that hides its window, kept in the settings file and handed to the shell as they change; the
// 登录京东 button, whose login waits on a thread of its own (a second click or closing the window
// cancels it); and the line that says whether the profile holds a session, checked when the
// page is first shown.
class BrowserPanel : public QObject {
    Q_OBJECT
  public:
    // `window` is the main window: closing it cancels the login.
    BrowserPanel(QWidget* settingsPage, QWidget* window, Shell& shell);
    // Cancels the running login or check and waits for its browser to close.
    ~BrowserPanel() override;

    QComboBox* Source() const { return source_; }
    QLineEdit* BrowserPath() const { return path_; }
    QCheckBox* Headless() const { return headless_; }
    QComboBox* Region() const { return region_; }
    QLineEdit* Pace() const { return pace_; }
    QLabel* Session() const { return session_; }
    QPushButton* LoginButton() const { return login_; }
    SessionState State() const { return state_; }

    // Reads the profile's session in a browser without a window, unless it is known or a
    // search or a browser task runs.
    void CheckSession();
    // 登录京东: opens the login page and waits for the session; while it waits, cancels it.
    void LoginClicked();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Build(QWidget* page);
    void Load();
    void Apply();
    void Finished(const BrowserTaskEnd& end);
    void ShowState(SessionState state);
    WindowBrowser::TaskDone PostFinished();

    Shell& shell_;
    BrowserControl control_;
    QWidget* page_ = nullptr;
    QComboBox* source_ = nullptr;
    QLineEdit* path_ = nullptr;
    QCheckBox* headless_ = nullptr;
    QComboBox* region_ = nullptr;
    QLineEdit* pace_ = nullptr;
    QPushButton* endCoolDown_ = nullptr;
    QLabel* session_ = nullptr;
    QPushButton* login_ = nullptr;
    SessionState state_ = SessionState::Unknown;
    bool loginRunning_ = false;
};

}  // namespace jdrank::gui
