/*
 * Tests where the history database lives, how recorded runs give the demo its next run number, and
 * that a run which cannot be stored reports why; RunRecorder writes runs into the history file
 * that NextDemoRun then counts.
 */
#include "workflow/data_folder.h"

#include <gtest/gtest.h>

#include "history/history_store.h"
#include "support/temp_dir.h"
#include "workflow/run_recorder.h"

namespace jdrank::workflow {
namespace {

TEST(DataFolderTest, TheHistoryFileIsTheChosenOneOrBesideTheProgramButNeverForADemo) {
    test::TempDir dir;
    const auto chosen = dir / "mine.sqlite";
    // A chosen file wins whether or not this is a demo.
    EXPECT_EQ(HistoryFileFor(chosen, false, dir.path()), chosen);
    EXPECT_EQ(HistoryFileFor(chosen, true, dir.path()), chosen);
    // A demo with no chosen file gets no history file, and no data folder is made for it.
    EXPECT_EQ(HistoryFileFor(std::nullopt, true, dir.path()), std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    // Otherwise the file sits in a data folder under the given program folder, which this call
    // creates.
    EXPECT_EQ(HistoryFileFor(std::nullopt, false, dir.path()), dir / "data" / "history.sqlite");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data"));
}

TEST(DataFolderTest, RecordedRunsAreCountedForTheDemosNextRun) {
    test::TempDir dir;
    const auto file = dir / "h.sqlite";
    // No file, or one that does not exist yet, counts zero runs, so the next run is 1.
    EXPECT_EQ(NextDemoRun(std::nullopt), 1);
    EXPECT_EQ(NextDemoRun(file), 1);
    EXPECT_FALSE(std::filesystem::exists(file));  // counting never makes the file
    // An empty first argument and a handler that ignores each message it is given.
    history::AlertDispatcher alerts({}, [](const std::string&) {});
    RunRecorder recorder(file, alerts);
    const SearchResult result{.request = {.keyword = "k", .wantedShop = "s", .pages = 1},
                              .complete = true};
    ASSERT_TRUE(recorder.Record(result, true)) << recorder.Record(result).error();
    ASSERT_TRUE(recorder.Record(result));
    // Two recorded runs make the next one 3.
    EXPECT_EQ(NextDemoRun(file), 3);
    auto store = history::HistoryStore::Open(file.string());
    ASSERT_TRUE(store);
    // Both records are of one keyword and shop, and they leave a single watch-list entry.
    EXPECT_EQ(store->WatchList()->size(), 1u);
}

TEST(DataFolderTest, ARunThatCannotBeRecordedSaysWhy) {
    test::TempDir dir;
    history::AlertDispatcher alerts({}, [](const std::string&) {});
    // The folder is never made, so Record cannot create the file and returns a falsy result with a
    // non-empty error.
    RunRecorder recorder(dir / "no such folder" / "h.sqlite", alerts);
    const auto recorded = recorder.Record(SearchResult{.request = {.keyword = "k"}});
    EXPECT_FALSE(recorded);
    EXPECT_FALSE(recorded.error().empty());
}

}  // namespace
}  // namespace jdrank::workflow
