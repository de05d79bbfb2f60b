#include "platform/threading/detached_thread.h"

#include <gtest/gtest.h>

#include "platform/threading/event.h"

namespace jdrank::platform {
namespace {

void* SetEvent(void* event) {
    static_cast<Event*>(event)->Set();
    return nullptr;
}

TEST(DetachedThread, RunsTheRoutineWithItsParameter) {
    Event ran(Event::ResetMode::Manual, false);
    ASSERT_TRUE(StartDetachedThread(&SetEvent, &ran));
    EXPECT_TRUE(ran.Wait(5000));
    EXPECT_FALSE(StartDetachedThread(nullptr, &ran));
}

}  // namespace
}  // namespace jdrank::platform
