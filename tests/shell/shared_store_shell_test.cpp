// The window's shell over a shared PostgreSQL store (a server the test starts itself): its
// history tab shows what the workers recorded, and its own searches are recorded there too.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "demosite/demo_site.h"
#include "history/store_factory.h"
#include "shell/shell.h"
#include "support/postgres_server.h"
#include "support/temp_dir.h"

namespace jdrank {
namespace {

using namespace std::chrono_literals;

TEST(SharedStoreShellTest, TheHistoryTabShowsTheWorkersRunsAndTheWindowRecordsIntoTheStore) {
    auto& server = test::SharedPostgres();
    ASSERT_EQ(server.Problem(), "");
    const std::string db = server.AddressWithPassword(server.CreateDatabase());
    auto opened = history::OpenSharedStore(db);
    ASSERT_TRUE(opened.ok()) << opened.error();
    history::SharedStore& store = *opened.value();
    ASSERT_TRUE(store.AddWatch({"苹果6s", "Qarvo数码专营店", 1}).ok());
    const auto claim = store.ClaimNext("机器甲:/profile", 60s);
    ASSERT_TRUE(claim.ok() && claim.value());
    ASSERT_TRUE(store
                    .Finish(**claim,
                            {.startedAt = 1000,
                             .finishedAt = 2000,
                             .keyword = "苹果6s",
                             .shop = "Qarvo数码专营店",
                             .pagesAsked = 1,
                             .complete = true,
                             .items = {{.rank = 4, .page = 1, .position = 4, .hit = true}}},
                            "机器甲:/profile")
                    .ok());

    demo::DemoSite site;
    ASSERT_TRUE(site.Start());
    test::TempDir program;
    Shell shell(ShellOptions{.hosts = {site.Host(), site.Host()},
                             .programFolder = program.path(),
                             .historyFile = std::filesystem::path(db),
                             .watchPause = 1ms});
    auto& history = shell.History();
    EXPECT_EQ(history.Problem(), "");
    ASSERT_TRUE(history.Refresh().ok());
    ASSERT_EQ(history.Rows().size(), 1u);
    ASSERT_TRUE(history.Rows()[0].latest);
    EXPECT_EQ(history.Rows()[0].latest->bestRank, 4);

    // 全部运行 in the window records into the same store.
    ASSERT_TRUE(shell.RunWatchList());
    for (int i = 0; i < 6000 && shell.WatchListRunning(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(shell.WatchListRunning());
    shell.Search().WaitDone(60s);
    EXPECT_EQ(store.RunCount().value(), 2);
    EXPECT_TRUE(shell.EndOfProgram());
}

}  // namespace
}  // namespace jdrank
