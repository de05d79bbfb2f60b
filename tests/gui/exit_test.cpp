#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <future>

#include "gui_fixture.h"
#include "support/search_hooks.h"

namespace jdrank::test {
namespace {

// Runs the program's life with a search whose job never ends, and closes the window once the
// job is under way. Returns only if the program waited for the search.
void CloseWhileASearchRuns() {
    QtApp();
    TempDir program;
    FakePresenter presenter;
    PageHook pageHook;
    gui::GuiSession session({
        .shell = {.hosts = {.searchHost = "127.0.0.1:1", .itemHost = "127.0.0.1:1"},
                  .programFolder = program.path(),
                  .observers = {&pageHook}},
        .presenter = &presenter,
    });
    std::promise<void> never;
    std::shared_future<void> held = never.get_future().share();
    std::atomic<bool> jobHeld{false};
    pageHook.onPage = [&jobHeld, held](int) {
        jobHeld = true;
        held.wait();
    };
    QTimer::singleShot(0, [&] { session.Window().findChild<QPushButton*>("按钮1")->click(); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (jobHeld)
            session.Window().close();
    });
    poll.start(10);
    session.Run();
    std::exit(3);
}

TEST(ExitDeathTest, ClosingWhileASearchRunsEndsTheProcessWithoutWaiting) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(CloseWhileASearchRuns(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace jdrank::test
