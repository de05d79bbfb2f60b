/*
 * Lets a window hide into the system tray instead of closing while keepRunning reports true. The
 * tray icon, carrying the show, run-now and quit menu, is created only when a tray exists. An
 * event filter on the window catches its Close events. Hiding turns off Qt's
 * quit-on-last-window-closed so the process keeps going; showing the window, quitting or
 * destroying this object turns it back on. Quit sets quitting_ first so that the filter lets its
 * own close through.
 */
#include "gui/window_tray.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QSystemTrayIcon>

#include "gui/app_icon.h"

namespace jdrank::gui {

WindowTray::WindowTray(QWidget* window, std::function<bool()> keepRunning, bool trayAvailable)
    : QObject(window), window_(window), keepRunning_(std::move(keepRunning)) {
    menu_ = new QMenu(window);
    show_ = menu_->addAction(QString::fromUtf8(kShowWindowAction));
    auto* runNow = menu_->addAction(QString::fromUtf8(kRunNowAction));
    // runNow_ is read when the action fires, so SetRunNow may be called after construction.
    connect(runNow, &QAction::triggered, this, [this] {
        if (runNow_)
            runNow_();
    });
    quit_ = menu_->addAction(QString::fromUtf8(kQuitAction));
    connect(show_, &QAction::triggered, this, [this] { ShowWindow(); });
    connect(quit_, &QAction::triggered, this, [this] { Quit(); });
    if (trayAvailable) {
        icon_ = new QSystemTrayIcon(AppIcon(), this);
        icon_->setToolTip(QStringLiteral("jdrank"));
        icon_->setContextMenu(menu_);
        connect(
            icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Only single and double clicks show the window; other activations are left alone.
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    ShowWindow();
            });
        icon_->show();
    }
    // The filter sees the window's Close events before the window handles them.
    window->installEventFilter(this);
}

WindowTray::~WindowTray() {
    // The default is restored, so closing the last window can end the program once this object is
    // gone.
    QApplication::setQuitOnLastWindowClosed(true);
}

void WindowTray::SetNextRun(const QString& text) {
    // With no next run the tooltip is just the name; otherwise the text goes on a second line.
    toolTip_ = text.isEmpty() ? QStringLiteral("jdrank") : QStringLiteral("jdrank\n") + text;
    if (icon_)
        icon_->setToolTip(toolTip_);
}

QString WindowTray::ToolTip() const {
    return toolTip_;
}

void WindowTray::ShowWindow() {
    inTray_ = false;
    QApplication::setQuitOnLastWindowClosed(true);
    window_->showNormal();
    window_->raise();
    window_->activateWindow();
}

void WindowTray::Quit() {
    quitting_ = true;
    inTray_ = false;
    QApplication::setQuitOnLastWindowClosed(true);
    // quitting_ was set first, so eventFilter lets this Close through instead of hiding the
    // window.
    window_->close();
    QCoreApplication::quit();
}

bool WindowTray::eventFilter(QObject* watched, QEvent* event) {
    // No tray to stay in: the schedule would end silently, so the user is asked first.
    if (watched == window_ && event->type() == QEvent::Close && !quitting_ && !icon_ &&
        keepRunning_ && keepRunning_() && askStop_ && !askStop_()) {
        event->ignore();
        return true;
    }
    // Other objects, other events, a quit, no tray, or nothing to keep running all pass through to
    // the default handling.
    if (watched != window_ || event->type() != QEvent::Close || quitting_ || !icon_ ||
        !keepRunning_ || !keepRunning_())
        return QObject::eventFilter(watched, event);
    // The schedule goes on: the window only hides. No dialog closing later may end the program.
    event->ignore();
    QApplication::setQuitOnLastWindowClosed(false);
    window_->hide();
    inTray_ = true;
    if (!told_) {
        told_ = true;
        // The tray balloon appears only on the first hide, since told_ stays set afterwards.
        icon_->showMessage(QStringLiteral("jdrank"), QString::fromUtf8(kInTrayMessage),
                           QSystemTrayIcon::Information);
    }
    return true;
}

}  // namespace jdrank::gui
