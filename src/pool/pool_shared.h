#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/threading/completion_port.h"
#include "platform/threading/event.h"
#include "pool/callback_thunk.h"
#include "pool/thread_pool.h"

namespace jdrank {

// One run of a pool, from Create to the end of its last worker: the task queue, the events and
// the counters. Each Create makes a new run, so a thread that ends late touches only its own.
struct PoolRun {
    using Event = platform::Event;

    platform::CompletionPort port;
    Event wakeManager{Event::ResetMode::Auto, false};
    Event taskDone{Event::ResetMode::Auto, false};
    Event runGate{Event::ResetMode::Manual, true};
    std::atomic<std::int32_t> acceptTasks{0};
    std::atomic<std::int32_t> threadCount{0};
    std::atomic<std::int32_t> busyCount{0};
    std::atomic<std::int32_t> queuedCount{0};
    std::atomic<std::int32_t> coreThreads{0};  // workers running when Create finished; -1: failed
    std::atomic<std::int32_t> maxThreads{0};
    std::atomic<std::int32_t> idleTimeoutMs{0};
    std::atomic<bool> closed{false};          // set when the run stops: the manager ends
    std::atomic<bool> managerRunning{false};  // from Create until the manager thread ends

    // Every worker busy, room for one more and a task waiting.
    bool ShouldGrow() const {
        return busyCount >= threadCount && threadCount < maxThreads && queuedCount > 0;
    }
};

// The pool's current run, null while the pool is Idle. The lock is held only to copy or swap
// the pointer.
class CurrentRun {
  public:
    std::shared_ptr<PoolRun> Load() const {
        std::lock_guard lock(mutex_);
        return run_;
    }
    void Store(std::shared_ptr<PoolRun> run) {
        std::lock_guard lock(mutex_);
        run_.swap(run);  // the old one is released after the lock
    }
    // Clears the pointer when it is still `run`; true when it did.
    bool ClearIf(const PoolRun* run) {
        std::shared_ptr<PoolRun> old;
        std::lock_guard lock(mutex_);
        if (run_.get() != run)
            return false;
        old.swap(run_);
        return true;
    }

  private:
    mutable std::mutex mutex_;
    std::shared_ptr<PoolRun> run_;
};

// The state every thread of the pool shares; each thread holds a reference, so it outlives the
// ThreadPool object until the last thread has ended. Both thunks are bound to it.
struct ThreadPool::Shared : std::enable_shared_from_this<ThreadPool::Shared> {
    std::atomic<std::int32_t> state{Idle};
    CurrentRun run;
    CallbackThunk workerThunk;
    CallbackThunk managerThunk;

    // What a new thread receives as its parameter and owns until it ends.
    struct ThreadStart {
        std::shared_ptr<Shared> pool;
        std::shared_ptr<PoolRun> run;
        std::shared_ptr<platform::Event> started;  // manager-started workers only
    };
    // The pool whose worker the calling thread is, if any.
    static thread_local const Shared* workerOf;

    // The thread bodies, entered through the thunks; `start` is a ThreadStart owned by the
    // thread.
    static void* WorkerMain(void* const& self, void* start);
    static void* ManagerMain(void* const& self, void* start);
    static constexpr ThunkMethod kThunkMethods[] = {&WorkerMain, &ManagerMain};

    // Starts a worker (or the manager) of `run`; `started` is signalled once a worker counts
    // itself. False when the thread cannot be started.
    bool StartThread(const CallbackThunk& thunk, std::shared_ptr<PoolRun> run,
                     std::shared_ptr<platform::Event> started);
    void Work(const std::shared_ptr<PoolRun>& run, platform::Event* started);
    void Manage(const std::shared_ptr<PoolRun>& run);
    // The last worker of `run` closes its queue and, when it is still the pool's run, makes the
    // pool Idle.
    void TearDown(PoolRun& run);
    bool IsRunning(const PoolRun& run) const { return state == Running && !run.closed; }
    // True on a thread that is one of this pool's workers.
    bool OnOwnWorker() const;
};

}  // namespace jdrank
