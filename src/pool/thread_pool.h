#pragma once

#include <cstdint>
#include <memory>
#include <optional>

namespace jdrank {

// A task routine: two 32-bit values, in the order posted; any result is ignored.
using TaskCallback = void (*)(std::int32_t value1, std::int32_t value2);

// A self-sizing worker pool over a first-in first-out task queue. A manager thread adds workers
// while every worker is busy and tasks wait, up to a maximum; workers the manager added end
// after an idle time-out. Threads are detached; the shared state outlives the object until the
// last thread has ended.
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
    // mode 0: drop queued tasks, do not wait; 1: drop and wait; 2: run queued tasks, do not
    // wait; 3: run queued tasks and wait. `timeoutMs` bounds the waits (omitted: no limit).
    bool Stop(int mode = 0, std::optional<int> timeoutMs = {});
    bool Pause(bool waitForBusy = false, std::optional<int> timeoutMs = {});
    bool Resume();
    bool Post(TaskCallback routine, std::int32_t value1 = 0, std::int32_t value2 = 0);
    bool PostAddress(std::uintptr_t routineAddress, std::int32_t value1 = 0,
                     std::int32_t value2 = 0);
    bool WaitTaskDone(std::optional<int> timeoutMs = {});

    int IdleThreadCount() const;
    int BusyCount() const;
    int QueuedCount() const;
    int ThreadCount() const;
    bool IsIdle() const;
    int State() const;

    void SetMaxThreads(int n);
    void SetIdleTimeout(int ms);

private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace jdrank
