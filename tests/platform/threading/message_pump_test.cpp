#include "platform/threading/message_pump.h"

#include <gtest/gtest.h>

#include <thread>

namespace jdrank::platform {
namespace {

TEST(MessagePump, RunsTheCallingThreadsPumpOnly) {
    PumpMessages();  // nothing installed: nothing happens
    int pumped = 0;
    SetMessagePump([&] { ++pumped; });
    PumpMessages();
    std::thread([] { PumpMessages(); }).join();  // another thread has no pump
    EXPECT_EQ(pumped, 1);
    SetMessagePump({});
    PumpMessages();
    EXPECT_EQ(pumped, 1);
}

}  // namespace
}  // namespace jdrank::platform
