#include "gui/qt_top_windows.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QMainWindow>

#include "gui/qt_test_app.h"

namespace jdrank::gui {
namespace {

TEST(QtTopWindows, ListsTheProcessWindowsInCreationOrderWithTheirVisibility) {
    test::QtApp();
    QtTopWindows windows;
    QMainWindow first;
    first.setWindowTitle("First");
    QDialog second;
    second.setWindowTitle("Second");
    second.show();
    first.show();

    const auto infos = windows.CollectTopWindows();
    std::vector<WindowHandle> order;
    for (const auto& info : infos) {
        if (info.handle == &first || info.handle == &second)
            order.push_back(info.handle);
        EXPECT_EQ(info.processId, QCoreApplication::applicationPid());
    }
    EXPECT_EQ(order, (std::vector<WindowHandle>{&second, &first}));  // windows made in show order
    const auto firstInfo = std::find_if(infos.begin(), infos.end(),
                                        [&](const auto& info) { return info.handle == &first; });
    EXPECT_EQ(firstInfo->windowText, "First");
    EXPECT_EQ(firstInfo->className, "QMainWindow");

    EXPECT_EQ(FindProcessWindow(windows, windows.CurrentProcessId()), &second);
    second.hide();
    EXPECT_FALSE(windows.IsWindowVisible(&second));
    EXPECT_EQ(FindProcessWindow(windows, windows.CurrentProcessId()), &first);
    first.hide();
    EXPECT_EQ(FindProcessWindow(windows, windows.CurrentProcessId()), nullptr);
    int notAWindow = 0;
    EXPECT_FALSE(windows.IsWindowVisible(&notAWindow));
}

}  // namespace
}  // namespace jdrank::gui
