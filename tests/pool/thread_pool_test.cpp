#include "pool/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "platform/threading/event.h"
#include "platform/threading/message_pump.h"

namespace jdrank {
namespace {

using namespace std::chrono_literals;
using platform::Event;

// What the task routines below see and record; reset for every test.
struct Probe {
    std::mutex mutex;
    std::vector<std::pair<std::int32_t, std::int32_t>> recorded;
    std::chrono::steady_clock::time_point lastRecordAt;
    std::atomic<int> blocked{0};
    Event release{Event::ResetMode::Manual, false};
    Event releaseStopper{Event::ResetMode::Manual, false};
    Event stopReturned{Event::ResetMode::Manual, false};
    std::atomic<bool> stopResult{false};
    ThreadPool* pool = nullptr;

    std::size_t RecordedCount() {
        std::lock_guard lock(mutex);
        return recorded.size();
    }
};
Probe* probe = nullptr;

void Record(std::int32_t value1, std::int32_t value2) {
    std::lock_guard lock(probe->mutex);
    probe->recorded.emplace_back(value1, value2);
    probe->lastRecordAt = std::chrono::steady_clock::now();
}

void Block(std::int32_t, std::int32_t) {
    ++probe->blocked;
    probe->release.Wait();
}

// Waits for its own release, then stops its pool from inside the task.
void StopFromTask(std::int32_t, std::int32_t) {
    probe->releaseStopper.Wait();
    probe->stopResult = probe->pool->Stop();
    probe->stopReturned.Set();
}

void StopNow(std::int32_t mode, std::int32_t) {
    probe->pool->Stop(mode);
}

// Polls a condition that another thread makes true; false when it has not after `limit`.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Every test gets a fresh probe and pool; at the end blocked tasks are let go, the pool is
// destroyed and every thread it started must end.
class ThreadPoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        probe = &probe_;
        probe_.pool = pool_.get();
    }
    void TearDown() override {
        probe_.release.Set();
        probe_.releaseStopper.Set();
        pool_.reset();
        EXPECT_TRUE(WaitFor([] { return ThreadPool::LiveThreads() == 0; }));
        probe = nullptr;
    }

    ThreadPool& pool() { return *pool_; }
    // Occupies `count` workers with Block and waits until all of them are inside it.
    void BlockWorkers(int count) {
        const int target = probe_.blocked + count;
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(pool().Post(&Block));
        ASSERT_TRUE(WaitFor([&] { return probe_.blocked == target; }));
    }
    bool WaitUntilIdleState() {
        return WaitFor([this] { return pool().State() == ThreadPool::Idle; });
    }
    std::vector<std::pair<std::int32_t, std::int32_t>> Recorded() {
        std::lock_guard lock(probe_.mutex);
        return probe_.recorded;
    }

    Probe probe_;
    std::unique_ptr<ThreadPool> pool_ = std::make_unique<ThreadPool>();
};

TEST_F(ThreadPoolTest, CreateStartsTheInitialWorkersRaisedToOne) {
    struct Case {
        std::optional<int> initialThreads;
        int workers;
    };
    for (const Case& c : {Case{{}, 5}, Case{0, 1}, Case{-4, 1}, Case{3, 3}, Case{30, 30}}) {
        SCOPED_TRACE(c.workers);
        ASSERT_TRUE(pool().Create(c.initialThreads));
        EXPECT_EQ(pool().State(), ThreadPool::Running);
        // Create waits a bounded time for its workers; on a loaded machine some come up later.
        EXPECT_TRUE(WaitFor([&] { return pool().ThreadCount() == c.workers; }));
        EXPECT_EQ(pool().IdleThreadCount(), c.workers);
        EXPECT_TRUE(pool().Stop());
        EXPECT_EQ(pool().State(), ThreadPool::Idle);
        EXPECT_EQ(pool().ThreadCount(), 0);
    }
}

TEST_F(ThreadPoolTest, CreateOnAPoolThatIsNotIdleChangesNothing) {
    ASSERT_TRUE(pool().Create(2));
    EXPECT_FALSE(pool().Create(7));
    EXPECT_EQ(pool().State(), ThreadPool::Running);

    BlockWorkers(2);
    EXPECT_EQ(pool().ThreadCount(), 2);
    EXPECT_TRUE(pool().Stop(StopMode::DropQueuedNoWait));
    EXPECT_EQ(pool().State(), ThreadPool::Stopping);
    EXPECT_FALSE(pool().Create());
    EXPECT_FALSE(pool().Stop());  // already stopping
}

TEST_F(ThreadPoolTest, CreatePumpsTheCallersMessagesWhileItWaits) {
    int pumped = 0;
    platform::SetMessagePump([&] { ++pumped; });
    EXPECT_TRUE(pool().Create(3));
    platform::SetMessagePump({});
    EXPECT_GE(pumped, 3);
}

TEST_F(ThreadPoolTest, TasksRunInPostingOrderWithTheirValues) {
    ASSERT_TRUE(pool().Create(1, 1));
    BlockWorkers(1);
    EXPECT_TRUE(pool().Post(&Record, 1, 2));
    EXPECT_TRUE(pool().PostAddress(reinterpret_cast<std::uintptr_t>(&Record), -5, INT_MAX));
    EXPECT_TRUE(pool().Post(&Record));
    EXPECT_EQ(pool().QueuedCount(), 3);
    EXPECT_FALSE(pool().IsIdle());
    probe_.release.Set();
    ASSERT_TRUE(WaitFor([&] { return pool().IsIdle(); }));
    using Values = std::vector<std::pair<std::int32_t, std::int32_t>>;
    EXPECT_EQ(Recorded(), (Values{{1, 2}, {-5, INT_MAX}, {0, 0}}));
}

TEST_F(ThreadPoolTest, PostIsRefusedWhenThePoolIsNotRunningOrTheRoutineIsNull) {
    EXPECT_FALSE(pool().Post(&Record));  // before Create
    ASSERT_TRUE(pool().Create(1, 1));
    EXPECT_FALSE(pool().Post(nullptr));
    EXPECT_FALSE(pool().PostAddress(0));
    EXPECT_EQ(pool().QueuedCount(), 0);

    BlockWorkers(1);
    ASSERT_TRUE(pool().Stop(StopMode::RunQueuedNoWait));
    EXPECT_FALSE(pool().Post(&Record));  // while stopping
    EXPECT_EQ(pool().QueuedCount(), 0);
    probe_.release.Set();
    ASSERT_TRUE(WaitUntilIdleState());
    EXPECT_FALSE(pool().Post(&Record));  // after the stop
    EXPECT_EQ(Recorded().size(), 0u);
}

TEST_F(ThreadPoolTest, StopModesDropOrRunTheQueuedTasks) {
    struct Case {
        int mode;
        std::optional<int> timeoutMs;
        bool result;
        std::size_t tasksRun;
    };
    // A timed-out wait returns false while the stop goes on; an unknown mode acts as 0.
    const Case cases[] = {{0, 1, false, 0},  {1, 1, false, 10}, {2, {}, true, 0},
                          {3, {}, true, 10}, {7, 1, false, 0},  {-1, 1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        probe_.release.Reset();
        probe_.recorded.clear();
        ASSERT_TRUE(pool().Create(1, 1));
        BlockWorkers(1);
        for (int i = 0; i < 10; ++i)
            ASSERT_TRUE(pool().Post(&Record, i));
        EXPECT_EQ(pool().Stop(c.mode, c.timeoutMs), c.result);
        EXPECT_EQ(pool().State(), ThreadPool::Stopping);
        probe_.release.Set();
        ASSERT_TRUE(WaitUntilIdleState());
        const auto recorded = Recorded();
        ASSERT_EQ(recorded.size(), c.tasksRun);
        for (std::size_t i = 0; i < recorded.size(); ++i)
            EXPECT_EQ(recorded[i].first, static_cast<std::int32_t>(i));
    }
}

TEST_F(ThreadPoolTest, WaitingStopsReturnOnceThePoolIsIdle) {
    EXPECT_TRUE(pool().Stop());  // an Idle pool
    for (const int mode : {0, 1}) {
        ASSERT_TRUE(pool().Create(4));
        for (int i = 0; i < 20; ++i)
            ASSERT_TRUE(pool().Post(&Record, i));
        EXPECT_TRUE(pool().Stop(mode));
        EXPECT_EQ(pool().State(), ThreadPool::Idle);
        EXPECT_EQ(pool().ThreadCount(), 0);
        EXPECT_EQ(pool().QueuedCount(), 0);
    }
    EXPECT_GE(Recorded().size(), 20u);  // mode 1 ran all of its tasks
}

TEST_F(ThreadPoolTest, StopFromInsideATaskReturnsDropsTheQueueAndAllowsANewCreate) {
    ASSERT_TRUE(pool().Create(3, 3));
    ASSERT_TRUE(pool().Post(&StopFromTask));
    BlockWorkers(2);
    ASSERT_TRUE(WaitFor([&] { return pool().BusyCount() == 3; }));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(pool().Post(&Record, i));

    probe_.releaseStopper.Set();
    ASSERT_TRUE(probe_.stopReturned.Wait(5000));
    EXPECT_TRUE(probe_.stopResult);
    probe_.release.Set();  // the other two tasks return; their workers end
    ASSERT_TRUE(WaitUntilIdleState());
    EXPECT_EQ(pool().ThreadCount(), 0);
    EXPECT_EQ(Recorded().size(), 0u);

    ASSERT_TRUE(pool().Create(1));
    ASSERT_TRUE(pool().Post(&Record, 42));
    ASSERT_TRUE(WaitFor([&] { return Recorded().size() == 1; }));
}

TEST_F(ThreadPoolTest, ManagerAddsAWorkerThatEndsAfterTheRaisedIdleTimeout) {
    struct Case {
        int createTimeoutMs;
        std::optional<int> setTimeoutMs;
    };
    // Both ask for 50 ms, which is raised to 100 ms; SetIdleTimeout applies to later workers.
    for (const Case& c : {Case{50, {}}, Case{60000, 50}}) {
        SCOPED_TRACE(c.createTimeoutMs);
        probe_.release.Reset();
        ASSERT_TRUE(pool().Create(1, 2, c.createTimeoutMs));
        if (c.setTimeoutMs)
            pool().SetIdleTimeout(*c.setTimeoutMs);
        BlockWorkers(1);
        const std::size_t recorded = Recorded().size();
        ASSERT_TRUE(pool().Post(&Record, 1));
        // The only core worker is blocked, so a second worker added by the manager runs it.
        ASSERT_TRUE(WaitFor([&] { return Recorded().size() == recorded + 1; }));
        ASSERT_TRUE(WaitFor([&] { return pool().ThreadCount() == 1; }));
        {
            std::lock_guard lock(probe_.mutex);  // the idle wait began after the task returned
            EXPECT_GE(std::chrono::steady_clock::now() - probe_.lastRecordAt, 100ms);
        }
        EXPECT_EQ(pool().BusyCount(), 1);  // the worker Create started is still there
        probe_.release.Set();
        ASSERT_TRUE(pool().Stop());
    }
}

TEST_F(ThreadPoolTest, ManagerGrowsOnlyToTheMaximum) {
    ASSERT_TRUE(pool().Create(1, 3, 100));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(pool().Post(&Block));
    ASSERT_TRUE(WaitFor([&] { return pool().BusyCount() == 3; }));
    EXPECT_EQ(pool().QueuedCount(), 2);
    std::this_thread::sleep_for(50ms);  // room for a wrong fourth worker to appear
    EXPECT_EQ(pool().ThreadCount(), 3);

    pool().SetMaxThreads(4);  // raising it lets the manager grow again
    ASSERT_TRUE(WaitFor([&] { return pool().BusyCount() == 4; }));
}

TEST_F(ThreadPoolTest, InitialWorkersBeyondTheDefaultMaximumAreNeverJoinedByMore) {
    ASSERT_TRUE(pool().Create(30));
    BlockWorkers(30);
    ASSERT_TRUE(pool().Post(&Block));
    std::this_thread::sleep_for(50ms);  // room for a wrong extra worker to appear
    EXPECT_EQ(pool().ThreadCount(), 30);
    EXPECT_EQ(pool().QueuedCount(), 1);
}

TEST_F(ThreadPoolTest, SetMaxThreadsBelowTheThreadCountFallsBackToTheCoreWorkers) {
    ASSERT_TRUE(pool().Create(1, 3, 100));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pool().Post(&Block));
    ASSERT_TRUE(WaitFor([&] { return pool().BusyCount() == 3; }));

    pool().SetMaxThreads(2);  // below 3 workers: the maximum becomes the 1 core worker
    probe_.release.Set();
    ASSERT_TRUE(WaitFor([&] { return pool().ThreadCount() == 1; }));  // idle exits
    probe_.release.Reset();
    BlockWorkers(1);
    ASSERT_TRUE(pool().Post(&Block));
    std::this_thread::sleep_for(50ms);  // room for a wrong second worker to appear
    EXPECT_EQ(pool().ThreadCount(), 1);
}

TEST_F(ThreadPoolTest, PauseHoldsTakenTasksUntilResume) {
    EXPECT_FALSE(pool().Pause());
    EXPECT_FALSE(pool().Resume());
    ASSERT_TRUE(pool().Create(1, 1));
    EXPECT_TRUE(pool().Pause());
    ASSERT_TRUE(pool().Post(&Record, 7));
    std::this_thread::sleep_for(30ms);  // room for a wrong start
    EXPECT_EQ(Recorded().size(), 0u);
    EXPECT_TRUE(pool().Resume());
    ASSERT_TRUE(WaitFor([&] { return Recorded().size() == 1; }));
}

TEST_F(ThreadPoolTest, StopOpensThePausedGateSoHeldTasksOfARunningStopRun) {
    ASSERT_TRUE(pool().Create(1, 1));
    ASSERT_TRUE(pool().Pause());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pool().Post(&Record, i));
    EXPECT_TRUE(pool().Stop(StopMode::RunQueued));
    EXPECT_EQ(Recorded().size(), 3u);
}

TEST_F(ThreadPoolTest, PauseCanWaitForTheBusyTasks) {
    ASSERT_TRUE(pool().Create(1, 1));
    BlockWorkers(1);
    EXPECT_TRUE(pool().Pause(true, 20));  // gives up waiting after 20 ms
    EXPECT_EQ(pool().BusyCount(), 1);
    std::jthread releaser([&] { probe_.release.Set(); });
    EXPECT_TRUE(pool().Pause(true));
    EXPECT_EQ(pool().BusyCount(), 0);
}

TEST_F(ThreadPoolTest, WaitTaskDoneReportsAFinishedTask) {
    EXPECT_FALSE(pool().WaitTaskDone(0));  // not running
    ASSERT_TRUE(pool().Create(1, 1));
    EXPECT_FALSE(pool().WaitTaskDone(10));
    ASSERT_TRUE(pool().Post(&Record));
    EXPECT_TRUE(pool().WaitTaskDone());
}

TEST_F(ThreadPoolTest, CountsFollowTheWork) {
    ASSERT_TRUE(pool().Create(3, 3));
    EXPECT_TRUE(pool().IsIdle());
    BlockWorkers(1);
    EXPECT_EQ(pool().BusyCount(), 1);
    EXPECT_EQ(pool().IdleThreadCount(), 2);
    EXPECT_FALSE(pool().IsIdle());
    probe_.release.Set();
    ASSERT_TRUE(WaitFor([&] { return pool().IsIdle(); }));
    EXPECT_EQ(pool().IdleThreadCount(), 3);
}

// Posts from two threads (some tasks stop the pool) while the pool is stopped and created
// again; run under ThreadSanitizer. Every stop must reach Idle and every thread must end.
TEST_F(ThreadPoolTest, ConcurrentPostsAndStopsLeaveTheNextCreateWorking) {
    std::atomic<bool> done{false};
    const auto post = [&](unsigned seed) {
        std::minstd_rand random(seed);
        while (!done) {
            if (random() % 40 == 0)
                pool().Post(&StopNow, static_cast<std::int32_t>(random() % 4));
            else
                pool().Post(&Record);
            if (random() % 8 == 0)
                pool().WaitTaskDone(1);
        }
    };
    std::jthread first(post, 1u);
    std::jthread second(post, 2u);
    const std::unique_ptr<void, std::function<void(void*)>> stopPosting(&done, [&](void*) {
        done = true;  // also when an assertion leaves early, before the posters are joined
    });
    std::minstd_rand random(3);
    for (int round = 0; round < 60; ++round) {
        ASSERT_TRUE(WaitUntilIdleState());
        ASSERT_TRUE(pool().Create(1 + random() % 3, 1 + random() % 6, 100));
        if (random() % 2 == 0)
            pool().Pause();
        pool().Stop(static_cast<int>(random() % 4), 20);
    }
}

// Run under AddressSanitizer: the workers finish after the object is gone and must not touch
// freed memory.
TEST_F(ThreadPoolTest, DestructorStopsWithoutWaitingAndTheWorkersEndSafely) {
    ASSERT_TRUE(pool().Create(2, 2));
    BlockWorkers(2);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(pool().Post(&Record, i));
    pool_.reset();  // returns although two tasks are still running
    EXPECT_EQ(probe_.blocked, 2);
    EXPECT_GT(ThreadPool::LiveThreads(), 0);
    probe_.release.Set();
    ASSERT_TRUE(WaitFor([] { return ThreadPool::LiveThreads() == 0; }));
    EXPECT_EQ(Recorded().size(), 0u);  // queued tasks were dropped
}

}  // namespace
}  // namespace jdrank
