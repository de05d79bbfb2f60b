#include "browser/devtools_client.h"

#include <gtest/gtest.h>

#include <chrono>

namespace jdrank::browser {
namespace {

using namespace std::chrono_literals;

// A stand-in browser: a shell script on the two message pipes.
struct FakeBrowser {
    explicit FakeBrowser(const std::string& script) {
        std::string error;
        process = platform::ChildProcess::Start("/bin/sh", {"-c", script}, error);
        EXPECT_NE(process, nullptr) << error;
    }
    ~FakeBrowser() {
        process->Kill();
        client.reset();  // the reader ends with the pipe
    }
    void Connect() {
        client = std::make_unique<DevToolsClient>(*process, std::vector<std::string>{"Page."});
    }
    std::unique_ptr<platform::ChildProcess> process;
    std::unique_ptr<DevToolsClient> client;
};

TEST(DevToolsClientTest, RepliesMatchTheirCommandsAndWantedEventsAreQueued) {
    // Two events first (one not wanted), then every command echoed back as its own reply.
    FakeBrowser fake(
        R"(printf '{"method":"Page.loadEventFired","params":{"timestamp":1},"sessionId":"S"}\000)"
        R"({"method":"Other.thing","params":{}}\000' >&4; cat <&3 >&4)");
    fake.Connect();
    const CdpReply first = fake.client->Call("Page.navigate", {{"url", "about:blank"}}, "S");
    ASSERT_TRUE(first.ok) << first.error;
    const CdpReply second = fake.client->Call("Browser.getVersion");
    EXPECT_TRUE(second.ok) << second.error;
    const std::vector<CdpEvent> events = fake.client->TakeEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].method, "Page.loadEventFired");
    EXPECT_EQ(events[0].params["timestamp"], 1);
    EXPECT_EQ(events[0].sessionId, "S");
    EXPECT_TRUE(fake.client->TakeEvents().empty());
}

TEST(DevToolsClientTest, AnErrorReplyIsNotOk) {
    FakeBrowser fake(
        R"(head -c 1 <&3 >/dev/null; printf '{"id":1,"error":{"code":-32601,"message":"not found"}}\000' >&4;)"
        R"( cat <&3 >/dev/null)");
    fake.Connect();
    const CdpReply reply = fake.client->Call("No.such");
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "not found");
}

TEST(DevToolsClientTest, ABrowserThatNeverAnswersTimesOut) {
    FakeBrowser fake("cat <&3 >/dev/null");
    fake.Connect();
    const CdpReply reply = fake.client->Call("Browser.getVersion", {}, {}, 200ms);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "timeout");
    EXPECT_FALSE(fake.client->Closed());
}

TEST(DevToolsClientTest, ABrowserThatHasGoneIsClosed) {
    FakeBrowser fake("exit 0");
    fake.Connect();
    ASSERT_TRUE(fake.process->WaitExit(30s));
    const CdpReply reply = fake.client->Call("Browser.getVersion", {}, {}, 30s);
    EXPECT_FALSE(reply.ok);
    EXPECT_EQ(reply.error, "closed");
    EXPECT_TRUE(fake.client->Closed());
}

// A wait the caller gives up ends at once as "stopped"; a tab whose renderer crashed ends its
// commands as "crashed" as soon as the crash event comes, while the browser still answers.
TEST(DevToolsClientTest, AStopOrACrashEndsTheWaitAtOnce) {
    FakeBrowser mute("cat <&3 >/dev/null");
    mute.Connect();
    const auto asked = std::chrono::steady_clock::now();
    const CdpReply stopped = mute.client->Call("Page.navigate", {}, "S", 120s, [&] {
        return std::chrono::steady_clock::now() - asked > 200ms;
    });
    EXPECT_EQ(stopped.error, "stopped");

    FakeBrowser crashing(
        R"(head -c 1 <&3 >/dev/null; printf '{"method":"Inspector.targetCrashed","params":{},"sessionId":"S"}\000' >&4;)"
        R"( cat <&3 >/dev/null)");
    crashing.Connect();
    const CdpReply crashed = crashing.client->Call("Runtime.evaluate", {}, "S", 120s);
    EXPECT_EQ(crashed.error, "crashed");
    EXPECT_TRUE(crashing.client->Crashed("S"));
    EXPECT_FALSE(crashing.client->Crashed("T"));
}

}  // namespace
}  // namespace jdrank::browser
