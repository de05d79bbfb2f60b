#include "platform/threading/detached_thread.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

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

// Threads that end at once, started in a burst from several threads: each runs exactly once
// with its own parameter. A thread library that recycles an ended thread's record too early
// hands a new thread a stale routine or parameter here.
TEST(DetachedThread, ShortThreadsStartedInABurstEachRunOnce) {
    constexpr int kStarters = 16;
    constexpr int kPerStarter = 200;
    std::array<std::atomic<int>, kStarters * kPerStarter> runs{};
    std::atomic<int> ended{0};
    struct Slot {
        std::atomic<int>* runs;
        std::atomic<int>* ended;
    };
    std::array<Slot, kStarters * kPerStarter> slots;
    for (std::size_t i = 0; i < slots.size(); ++i)
        slots[i] = {&runs[i], &ended};
    const auto routine = [](void* parameter) -> void* {
        auto* slot = static_cast<Slot*>(parameter);
        ++*slot->runs;
        ++*slot->ended;
        return nullptr;
    };
    std::array<std::thread, kStarters> starters;
    std::atomic<int> started{0};
    for (int s = 0; s < kStarters; ++s) {
        starters[s] = std::thread([&, s] {
            for (int i = 0; i < kPerStarter; ++i)
                started += StartDetachedThread(routine, &slots[s * kPerStarter + i]) ? 1 : 0;
        });
    }
    for (auto& starter : starters)
        starter.join();
    ASSERT_EQ(started.load(), kStarters * kPerStarter);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ended.load() < started.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (std::size_t i = 0; i < runs.size(); ++i)
        ASSERT_EQ(runs[i].load(), 1) << "thread " << i;
}

}  // namespace
}  // namespace jdrank::platform
