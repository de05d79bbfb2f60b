/*
 * Runs /bin/sh scripts through ChildProcess on POSIX. The child reads what Write sends on its
 * descriptor 3 and writes what Read returns on its descriptor 4. The tests cover a round trip of
 * bytes, the end of the pipe after the child exits, a program that cannot start, and Kill reaching
 * the processes the child started.
 */
#include "platform/process/child_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "child_output.h"

namespace jdrank::platform {
namespace {

using namespace std::chrono_literals;

// Starts sh -c with the script and puts Start's error text into the failure message when Start
// returns null.
std::unique_ptr<ChildProcess> Shell(const std::string& script) {
    std::string error;
    auto child = ChildProcess::Start("/bin/sh", {"-c", script}, error);
    EXPECT_NE(child, nullptr) << error;
    return child;
}

TEST(ChildProcessTest, WhatIsWrittenToDescriptorThreeComesBackFromFour) {
    auto child = Shell("cat <&3 >&4");
    // 18 bytes with two embedded NULs, so the pipe is shown to carry them unchanged.
    const std::string message("{\"id\":1}\0{\"id\":2}\0", 18);
    ASSERT_TRUE(child->Write(message));
    EXPECT_EQ(ReadBytes(*child, message.size()), message);
    EXPECT_FALSE(child->Exited());
    child->Kill();
    EXPECT_TRUE(child->Exited());
}

TEST(ChildProcessTest, AChildThatEndsClosesItsPipeAndIsReaped) {
    auto child = Shell("printf done >&4; exit 0");
    EXPECT_EQ(ReadBytes(*child, 100), "done");
    EXPECT_TRUE(child->WaitExit(30s));
    char byte;
    // Once the child has exited, Read returns 0 to mark the end of the pipe.
    EXPECT_EQ(child->Read(&byte, 1), 0);
    // Writing to a child that has gone fails instead of ending the program.
    EXPECT_FALSE(child->Write(std::string(1 << 20, 'x')));
}

TEST(ChildProcessTest, AProgramThatDoesNotExistDoesNotStart) {
    std::string error;
    EXPECT_EQ(ChildProcess::Start("/nonexistent/browser", {}, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(ChildProcessTest, KillEndsTheProcessesTheChildStarted) {
    // The grandchild writes its id, then both wait.
    auto child = Shell("sleep 300 & echo $! >&4; wait");
    const std::string line = ReadBytes(*child, 1);
    std::string pid = line;
    // The process id arrives as text of unknown length, so bytes are taken one at a time until a
    // line feed or the end of the pipe.
    while (pid.find('\n') == std::string::npos) {
        const std::string more = ReadBytes(*child, 1);
        if (more.empty())
            break;
        pid += more;
    }
    const long grandchild = std::stol(pid);
    // Signal 0 only checks that the grandchild exists before Kill.
    ASSERT_EQ(::kill(static_cast<pid_t>(grandchild), 0), 0);
    child->Kill();
    // The signal is on its way: the grandchild ends soon (gone, or a zombie waiting for whoever
    // adopted it).
    std::string text;
    // Polls /proc for up to 600 × 50 ms = 30 s. An empty first line means the process is gone. A
    // state field of Z after the parenthesised command name means it is a zombie.
    for (int wait = 0; wait < 600; ++wait) {
        std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
        text.clear();
        std::getline(stat, text);
        if (text.empty() || text.find(") Z ") != std::string::npos)
            break;
        std::this_thread::sleep_for(50ms);
    }
    EXPECT_TRUE(text.empty() || text.find(") Z ") != std::string::npos) << text;
}

}  // namespace
}  // namespace jdrank::platform
