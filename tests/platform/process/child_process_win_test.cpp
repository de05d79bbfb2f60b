/*
 * Covers the Windows side of ChildProcess, using pipe_child.exe as the child and choosing its
 * behaviour by its first argument. Besides the byte round trip and the end-of-pipe checks, it
 * checks several more behaviours. Arguments with blanks, quotes, backslashes, empty text, tabs and
 * non-ASCII text must survive command-line quoting. An inheritable handle must not reach the
 * child. Kill must reach a grandchild. Destroying the object must end the child.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "child_output.h"
#include "platform/process/child_process.h"
#include "platform/process/process.h"

namespace jdrank::platform {
namespace {

using namespace std::chrono_literals;

// The helper program built beside this test (pipe_child.cpp says what it does).
std::unique_ptr<ChildProcess> Helper(const std::vector<std::string>& args) {
    std::string error;
    // The helper is looked up in ProgramFolder(), so the working directory does not matter.
    auto child = ChildProcess::Start((ProgramFolder() / "pipe_child.exe").string(), args, error);
    EXPECT_NE(child, nullptr) << error;
    return child;
}

TEST(ChildProcessTest, WhatIsWrittenToTheReadPipeComesBackFromTheWritePipe) {
    auto child = Helper({"echo"});
    ASSERT_NE(child, nullptr);
    const std::string message("{\"id\":1}\0{\"id\":2}\0", 18);
    ASSERT_TRUE(child->Write(message));
    EXPECT_EQ(ReadBytes(*child, message.size()), message);
    EXPECT_FALSE(child->Exited());
    child->Kill();
    EXPECT_TRUE(child->Exited());
}

TEST(ChildProcessTest, AChildThatEndsClosesItsPipe) {
    // say writes its text and exits, so the pipe closes right after "done".
    auto child = Helper({"say", "done"});
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ReadBytes(*child, 100), "done");
    EXPECT_TRUE(child->WaitExit(30s));
    char byte;
    EXPECT_EQ(child->Read(&byte, 1), 0);
    // Writing to a child that has gone fails instead of blocking or ending the program.
    EXPECT_FALSE(child->Write(std::string(1 << 20, 'x')));
}

TEST(ChildProcessTest, AProgramThatDoesNotExistDoesNotStart) {
    std::string error;
    EXPECT_EQ(ChildProcess::Start("C:\\nonexistent\\browser.exe", {}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(ChildProcessTest, ArgumentsArriveAsGiven) {
    // Each case exercises a quoting rule: backslashes at the end or before a quote, embedded
    // quotes, an empty argument that must still count, a tab, and non-ASCII text that must survive
    // the wide-character round trip.
    const std::vector<std::string> args = {
        "plain",
        "two words",
        "a \"quoted\" word",
        "trailing\\",
        "folder with blank\\",
        "back\\\\\"slash",
        "",
        "--user-data-dir=C:\\数据\\浏览器",
        "tab\there",
    };
    // The mode comes first and the cases follow; the helper echoes every argument except the pipe
    // argument it finds last.
    std::vector<std::string> all{"args"};
    all.insert(all.end(), args.begin(), args.end());
    auto child = Helper(all);
    ASSERT_NE(child, nullptr);
    std::string expected;
    for (const auto& arg : args)
        expected += arg + "\n";
    // 1 << 16 is only an upper bound; reading ends when the helper exits and its pipe closes.
    EXPECT_EQ(ReadBytes(*child, 1 << 16), expected);
}

// The child gets the two pipe ends and nothing else of ours, not even a handle marked
// inheritable.
TEST(ChildProcessTest, OnlyThePipesAreInherited) {
    // The event is made inheritable on purpose, so a child started with general handle inheritance
    // would receive it.
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE event = CreateEventW(&inherit, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    // The handle's numeric value is passed as text; the helper answers "yes" only if that value is
    // an open handle in its own process.
    auto child = Helper({"inherited", std::to_string(reinterpret_cast<std::uintptr_t>(event))});
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(ReadBytes(*child, 100), "no");
    CloseHandle(event);
}

TEST(ChildProcessTest, KillEndsTheProcessesTheChildStarted) {
    auto child = Helper({"spawn"});
    ASSERT_NE(child, nullptr);
    const std::string line = ReadLine(*child);
    const auto id = static_cast<DWORD>(std::stoul(line));
    ASSERT_NE(id, 0u) << line;
    // Holding a SYNCHRONIZE handle from before Kill lets the test wait on this very process, and
    // keeps its id from being reused meanwhile.
    const HANDLE grandchild = OpenProcess(SYNCHRONIZE, FALSE, id);
    ASSERT_NE(grandchild, nullptr);
    // A zero-length wait that times out shows the grandchild is still running before Kill.
    EXPECT_EQ(WaitForSingleObject(grandchild, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    child->Kill();
    EXPECT_TRUE(child->Exited());
    EXPECT_EQ(WaitForSingleObject(grandchild, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(grandchild);
}

TEST(ChildProcessTest, DestroyingTheObjectEndsTheChild) {
    auto child = Helper({"wait"});
    ASSERT_NE(child, nullptr);
    // The handle is opened before reset so that the wait below refers to this same process.
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(child->Id()));
    ASSERT_NE(process, nullptr);
    // Only the destructor runs here; Kill is never called.
    child.reset();
    EXPECT_EQ(WaitForSingleObject(process, 30000), static_cast<DWORD>(WAIT_OBJECT_0));
    CloseHandle(process);
}

}  // namespace
}  // namespace jdrank::platform
