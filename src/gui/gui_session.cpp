/*
 * Puts the program together: the shell, the main window over the shell's UI model and colours, the
 * history and schedule panels on the history page, the alert, browser and store panels on the
 * settings page, and the tray. Empty options are filled with Qt dialogs and the desktop opener
 * before the shell gets its ports. Run goes through Start, the event loop and End. End clears the
 * panel pointers before destroying the window that owns the panels, and then lets the shell
 * finish.
 */
#include "gui/gui_session.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <cstdio>
#include <cstdlib>

#include "gui/desktop.h"
#include "gui/open_dialog.h"
#include "gui/save_dialog.h"
#include "gui/tab_control.h"
#include "shell/alert_settings_layout.h"
#include "shell/history_tab_layout.h"
#include "shell/settings_file.h"

namespace jdrank::gui {

GuiSession::GuiSession(GuiSessionOptions options)
    : shell_(std::move(options.shell)),
      window_(std::make_unique<MainWindow>(shell_.Ui(), shell_.Colours())) {
    // The default dialog lambdas use window_, which the initializer list has already created.
    if (!options.openUrl)
        options.openUrl = [](const std::string& address) { OpenUrl(address); };
    if (!options.saveDialog) {
        options.saveDialog = [this](const SaveDialogRequest& request) {
            return ShowSaveDialog(window_.get(), request.initialFolder, request.title,
                                  request.filter, request.filterIndex);
        };
    }
    if (!options.openDialog) {
        options.openDialog = [this](const OpenDialogRequest& request) {
            return ShowOpenDialog(window_.get(), request.initialFolder, request.title,
                                  request.filter);
        };
    }
    if (!options.pairDialog) {
        options.pairDialog = [this](const PairInput& initial, const std::string& title,
                                    const PairTake& take) {
            return ShowPairDialog(window_.get(), initial, title, take);
        };
    }
    // Each page is found by object name in the window's tab control.
    auto* tabs = window_->findChild<TabControl*>(QString::fromUtf8(kTabControl.data()));
    history_ = new HistoryTab(tabs->Page(QString::fromUtf8(kHistoryTab.data())), shell_,
                              options.saveDialog, std::move(options.pairDialog));
    // The schedule panel shares the history page and writes to the window's status bar.
    schedule_ = new SchedulePanel(tabs->Page(QString::fromUtf8(kHistoryTab.data())),
                                  window_->statusBar(), shell_);
    // Closing the window while a schedule is set leaves the program in the tray.
    tray_ = new WindowTray(
        window_.get(), [this] { return schedule_ && schedule_->Schedule().Settings().enabled; },
        options.trayAvailable.value_or(QSystemTrayIcon::isSystemTrayAvailable()));
    tray_->SetRunNow([this] { schedule_->RunNow(); });
    schedule_->SetOnNext([this](const QString& text) { tray_->SetNextRun(text); });
    tray_->SetAskStop([this] {
        const int answer =
            shell_.ShowMessage(kStopScheduleQuestion,
                               message_style::kYesNo | message_style::kIconQuestion, kWindowTitle);
        // The answer counts as yes only when ShowMessage returns the value of MessageButton::Yes
        // less one.
        return answer == static_cast<int>(MessageButton::Yes) - 1;
    });
    alerts_ =
        new AlertOutlets(tabs->Page(QString::fromUtf8(kSettingsTab.data())), shell_.Recorder(),
                         shell_.Ui(), tray_->Icon(), SettingsPath(shell_.Options().programFolder));
    browser_ =
        new BrowserPanel(tabs->Page(QString::fromUtf8(kSettingsTab.data())), window_.get(), shell_);
    // The store's change callback refreshes the history tab only while the tab still exists.
    store_ = new StorePanel(tabs->Page(QString::fromUtf8(kSettingsTab.data())), shell_, [this] {
        if (history_)
            history_->Refresh();
    });
    // The help link copies openUrl here, before SetPorts below moves it into the shell.
    window_->SetHelpLink(HelpUrl(), options.openUrl);
    // A shown browser window opens beside this window, wherever it has gone.
    window_->SetOnPlaced([this] { shell_.Browser().SetWindowPlace(window_->BrowserPlace()); });
    shell_.SetPorts({
        .showAndEnableWindow =
            [this] {
                window_->ShowAndEnable(
                    LoadWindowPlace(SettingsPath(shell_.Options().programFolder)));
                // shown_ is set only when the shell shows the window; End reads it.
                shown_ = true;
            },
        .topWindows = &topWindows_,
        .presenter = options.presenter ? options.presenter : &qtPresenter_,
        .saveDialog = std::move(options.saveDialog),
        .openUrl = std::move(options.openUrl),
        .openDialog = std::move(options.openDialog),
    });
    // Events are bound last, once every panel and port is in place.
    window_->BindEvents(shell_.Events());
}

GuiSession::~GuiSession() = default;

void GuiSession::Start() {
    shell_.OnWindowCreated();
}

bool GuiSession::End() {
    // The place is saved only for a window that was shown, so a window that never appeared does
    // not overwrite the saved place.
    if (shown_ && window_)
        SaveWindowPlace(SettingsPath(shell_.Options().programFolder), window_->Place());
    // The panels die with the window's pages; clearing the pointers first lets the tray and store
    // callbacks see null instead of freed objects.
    history_ = nullptr;
    alerts_ = nullptr;
    schedule_ = nullptr;
    browser_ = nullptr;
    store_ = nullptr;
    tray_ = nullptr;
    window_.reset();
    // EndOfProgram returns false while a search still runs.
    return shell_.EndOfProgram();
}

int GuiSession::Run() {
    Start();
    const int code = QApplication::exec();
    if (!End()) {
        // The search's threads still use the shell's objects: end without waiting for them.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

}  // namespace jdrank::gui
