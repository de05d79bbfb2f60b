#include <gtest/gtest.h>

#include <QPushButton>
#include <QTimer>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <optional>

#include "gui_fixture.h"
#include "support/search_hooks.h"

namespace jdrank::test {
namespace {

// The folder the program keeps its files in: made by the test, which removes it once the child
// that ran the program has ended (the program leaves by exit(), so the child removes nothing).
constexpr const char* kProgramFolderVariable = "JDRANK_EXIT_TEST_FOLDER";

// Runs the program's life with a search whose job never ends, and closes the window once the
// job is under way. Returns only if the program waited for the search.
void CloseWhileASearchRuns(const std::filesystem::path& programFolder) {
    QtApp();
    FakePresenter presenter;
    PageHook pageHook;
    gui::GuiSession session({
        .shell = {.hosts = {.searchHost = "127.0.0.1:1", .itemHost = "127.0.0.1:1"},
                  .programFolder = programFolder,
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
    // The child runs this test again from the start: it takes the parent's folder.
    std::optional<TempDir> own;
    if (std::getenv(kProgramFolderVariable) == nullptr) {
        own.emplace();
        ::setenv(kProgramFolderVariable, own->path().c_str(), 1);
    }
    const std::filesystem::path folder = std::getenv(kProgramFolderVariable);
    EXPECT_EXIT(CloseWhileASearchRuns(folder), ::testing::ExitedWithCode(0), "");
    if (own)
        ::unsetenv(kProgramFolderVariable);
}

}  // namespace
}  // namespace jdrank::test
