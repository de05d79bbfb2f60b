#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace jdrank {

// What Stop does with the tasks still queued, and whether it waits until the pool is Idle.
enum class StopMode : std::int32_t {
    DropQueued = 0,
    RunQueued = 1,
    DropQueuedNoWait = 2,
    RunQueuedNoWait = 3,
};

// A task routine: two 32-bit values, in the order posted; any result is ignored.
using TaskCallback = void (*)(std::int32_t value1, std::int32_t value2);

// A self-sizing worker pool over a first-in first-out task queue. A manager thread adds workers
// while every worker is busy and tasks wait, up to a maximum; workers the manager added end
// after an idle time-out. Threads are detached; the shared state outlives the object until the
// last thread has ended. Waits in Create, Stop and Pause run the calling thread's message pump
// (platform/threading/message_pump.h) on every poll.
class ThreadPool {
  public:
    enum StateValue : std::int32_t { Idle = 0, Running = 1, Starting = 2, Stopping = 3 };

    ThreadPool();
    ~ThreadPool();  // Stop in mode 2 without waiting
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Omitted arguments take their defaults: 5 initial threads, at most 20, 10000 ms idle time-out.
    bool Create(std::optional<int> initialThreads = {}, std::optional<int> maxThreads = {},
                std::optional<int> idleTimeoutMs = {});
    // Drops or runs the queued tasks and, unless told not to, waits until Idle. `timeoutMs` bounds
    // the wait (omitted: no limit); false when it passes. Called from one of this pool's own
    // tasks, Stop never waits: the pool becomes Idle once that task has returned.
    bool Stop(StopMode mode, std::optional<int> timeoutMs = {});
    // The same with the mode as its number (StopMode's values); another number counts as 0.
    bool Stop(int mode = 0, std::optional<int> timeoutMs = {});
    // Each worker holds the next task it takes until Resume or Stop. With `waitForBusy`, also
    // waits until the running tasks (other than the caller's own) have returned.
    bool Pause(bool waitForBusy = false, std::optional<int> timeoutMs = {});
    bool Resume();
    bool Post(TaskCallback routine, std::int32_t value1 = 0, std::int32_t value2 = 0);
    bool PostAddress(std::uintptr_t routineAddress, std::int32_t value1 = 0,
                     std::int32_t value2 = 0);
    // True when some task finishes within `timeoutMs` (omitted: no limit) of a Running pool.
    bool WaitTaskDone(std::optional<int> timeoutMs = {});

    int IdleThreadCount() const;
    int BusyCount() const;
    int QueuedCount() const;
    int ThreadCount() const;
    bool IsIdle() const;
    int State() const;

    // Both apply only while Running. A maximum below the thread count falls back to the number
    // of workers Create started; the idle time-out (at least 100 ms) applies to workers started
    // later.
    void SetMaxThreads(int n);
    void SetIdleTimeout(int ms);

    // Threads of every pool, destroyed ones included, that have been started and not yet ended.
    static int LiveThreads();

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace jdrank
