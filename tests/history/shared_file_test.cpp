// One history file shared by this process and another program (history_peer), while other code
// in this process opens and closes the file's descriptors as a file dialog does.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "history/history_store.h"
#include "support/temp_dir.h"

namespace jdrank::history {
namespace {

std::string Quoted(const std::string& text) {
    return "'" + text + "'";
}

// Runs history_peer with `arguments`; its output, or nullopt when it failed.
std::optional<std::string> Peer(const std::string& arguments) {
    const std::string command = Quoted(HISTORY_PEER) + " " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string output;
    char buffer[256];
    while (const std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    return pclose(pipe) == 0 ? std::optional(output) : std::nullopt;
}

// Opens and closes the file and its WAL and shared-memory files, as Qt's file dialog does when
// it looks at the folder; on POSIX systems each close drops every lock the process holds on it.
void TouchFiles(const std::string& file) {
    for (const char* suffix : {"", "-wal", "-shm"})
        std::ifstream(file + suffix, std::ios::binary).close();
}

std::string Lines(const std::vector<std::string>& keywords) {
    std::string text;
    for (const auto& keyword : keywords)
        text += keyword + "\n";
    return text;
}

// Steps: 'a' this process records a run, 'b' the other program records one, 't' this process
// touches the files, 'r' the other program reads. After every step both programs list every run
// recorded so far, and they still do once this process has let the store go.
TEST(SharedFileTest, NoRunIsLostWhenThisProcessTouchesTheFiles) {
    for (const std::string steps : {"atba", "tbab", "abtab", "atrab", "batbta", "aatbbta"}) {
        SCOPED_TRACE(steps);
        test::TempDir dir;
        const std::string file = (dir / "history.sqlite").string();
        auto store = HistoryStore::Open(file);
        ASSERT_TRUE(store.ok()) << store.error();
        std::vector<std::string> recorded;
        for (const char step : steps) {
            const std::string keyword = std::string(1, step) + std::to_string(recorded.size());
            if (step == 'a') {
                ASSERT_TRUE(store->Record({.keyword = keyword, .complete = true}).ok());
                recorded.push_back(keyword);
            } else if (step == 'b') {
                ASSERT_TRUE(Peer("record " + Quoted(file) + " " + keyword));
                recorded.push_back(keyword);
            } else if (step == 't') {
                TouchFiles(file);
            }
            EXPECT_EQ(Peer("list " + Quoted(file)), Lines(recorded)) << "after " << step;
            const auto runs = store->Runs();
            ASSERT_TRUE(runs.ok()) << runs.error();
            std::vector<std::string> keywords;
            for (const RunSummary& run : runs.value())
                keywords.push_back(run.keyword);
            EXPECT_EQ(keywords, recorded) << "after " << step;
        }
        store = HistoryStore::Open(file);  // the first store let go
        EXPECT_EQ(Peer("list " + Quoted(file)), Lines(recorded));
    }
}

}  // namespace
}  // namespace jdrank::history
