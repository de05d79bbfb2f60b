/*
 * Lists the application's top-level widgets for the TopWindows interface, using each widget's own
 * address as its handle. Widgets follow the order in which QGuiApplication keeps their native
 * windows, and widgets without a native window come last. WidgetOf checks that a handle still
 * names a live top-level widget before it is used as one.
 */
#include "gui/qt_top_windows.h"

#include <QApplication>
#include <QHash>
#include <QWidget>
#include <QWindow>

namespace jdrank::gui {

std::vector<TopWindowInfo> QtTopWindows::CollectTopWindows() const {
    const auto widgets = QApplication::topLevelWidgets();
    QHash<QWindow*, QWidget*> byWindow;
    QWidgetList ordered;
    for (auto* widget : widgets) {
        if (auto* window = widget->windowHandle())
            byWindow.insert(window, widget);
    }
    // The hash maps each window back to its widget, so this walk yields widgets in the windows'
    // order.
    for (auto* window : QGuiApplication::topLevelWindows()) {
        if (auto* widget = byWindow.value(window))
            ordered << widget;
    }
    for (auto* widget : widgets) {
        if (!widget->windowHandle())
            ordered << widget;
    }
    std::vector<TopWindowInfo> infos;
    for (auto* widget : ordered) {
        infos.push_back({
            .handle = widget,
            .processId = CurrentProcessId(),
            .threadId = reinterpret_cast<std::uintptr_t>(widget->thread()),
            .windowText = widget->windowTitle().toStdString(),
            .className = widget->metaObject()->className(),
        });
    }
    return infos;
}

QWidget* QtTopWindows::WidgetOf(WindowHandle window) {
    for (auto* widget : QApplication::topLevelWidgets()) {
        if (widget == window)
            return widget;
    }
    return nullptr;
}

bool QtTopWindows::IsWindowVisible(WindowHandle window) const {
    const auto* widget = WidgetOf(window);
    return widget && widget->isVisible();
}

std::uint32_t QtTopWindows::CurrentProcessId() const {
    return static_cast<std::uint32_t>(QCoreApplication::applicationPid());
}

}  // namespace jdrank::gui
