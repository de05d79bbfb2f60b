// The pool's public operations.
#include "pool/thread_pool.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/threading/message_pump.h"
#include "pool/pool_shared.h"

namespace jdrank {

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::milliseconds;

// Matches kExitAddress in pool_threads.cpp: a worker that takes a packet with this address leaves
// its loop, and Stop posts one for each counted worker.
constexpr platform::Packet kExitPacket{-1, -1, static_cast<std::uintptr_t>(-2)};

// One poll of a wait that may run on the window's thread.
void PumpAndSleep(int ms) {
    platform::PumpMessages();
    std::this_thread::sleep_for(Milliseconds(ms));
}

bool Passed(Clock::time_point since, int ms) {
    return Clock::now() - since > Milliseconds(ms);
}

}  // namespace

ThreadPool::ThreadPool() : shared_(std::make_shared<Shared>()) {
    // Entry 1 of Shared::kThunkMethods is WorkerMain and entry 2 is ManagerMain; both thunks bind
    // the shared state, so detached threads can outlive this object.
    shared_->workerThunk = CallbackThunk::Build(*shared_, 1);
    shared_->managerThunk = CallbackThunk::Build(*shared_, 2);
}

ThreadPool::~ThreadPool() {
    Stop(StopMode::DropQueuedNoWait);
}

bool ThreadPool::Create(std::optional<int> initialThreads, std::optional<int> maxThreads,
                        std::optional<int> idleTimeoutMs) {
    Shared& s = *shared_;
    std::int32_t expected = Idle;
    // Only an Idle pool can be created; while it is Starting, a second Create fails and so does
    // any Stop.
    if (!s.state.compare_exchange_strong(expected, Starting))
        return false;
    if (!s.workerThunk || !s.managerThunk) {  // no code to start a thread with
        s.state = Idle;
        return false;
    }
    // Example: initialThreads 0 gives 1 worker; 8 initial with maxThreads 3 gives a maximum of 8;
    // idleTimeoutMs 50 becomes 100.
    const int count = initialThreads ? std::max(*initialThreads, 1) : 5;
    auto run = std::make_shared<PoolRun>();
    run->maxThreads = maxThreads ? std::max(*maxThreads, count) : 20;
    run->idleTimeoutMs = idleTimeoutMs ? std::max(*idleTimeoutMs, 100) : 10000;
    run->managerRunning = true;
    if (!s.StartThread(s.managerThunk, run, nullptr)) {
        s.state = Idle;
        return false;
    }
    run->acceptTasks = 1;
    s.run.Store(run);

    int started = 0;
    // Workers started here get no started event, so they wait on the port with no time-out and
    // never end for idleness.
    for (int attempt = 0, failuresInRow = 0; attempt < count && failuresInRow < 5; ++attempt) {
        if (s.StartThread(s.workerThunk, run, nullptr)) {
            ++started;
            failuresInRow = 0;
        } else {
            ++failuresInRow;
        }
        platform::PumpMessages();
    }
    const auto since = Clock::now();
    // Example: 5 started workers are waited for up to 1050 ms to count themselves.
    while (started > 0 && run->threadCount < started && !Passed(since, started * 10 + 1000))
        PumpAndSleep(1);

    if (run->threadCount > 0) {
        run->coreThreads = run->threadCount.load();
        s.state = Running;
        return true;
    }
    // No worker came up: end the manager and drop this run.
    run->acceptTasks = 0;
    // Setting closed and waking the manager makes its IsRunning test false so it ends; the poll
    // loop gives it about one second.
    run->coreThreads = -1;
    run->closed = true;
    run->wakeManager.Set();
    platform::PumpMessages();
    for (int polls = 0; run->managerRunning && polls <= 1000; ++polls)
        PumpAndSleep(1);
    run->port.Close();
    s.run.Store(nullptr);
    s.state = Idle;
    return false;
}

bool ThreadPool::Stop(int mode, std::optional<int> timeoutMs) {
    // Example: Stop(7) runs as Stop(StopMode::DropQueued).
    const bool known = mode >= 0 && mode <= 3;
    return Stop(known ? static_cast<StopMode>(mode) : StopMode::DropQueued, timeoutMs);
}

bool ThreadPool::Stop(StopMode mode, std::optional<int> timeoutMs) {
    Shared& s = *shared_;
    std::int32_t expected = Running;
    // From Idle this reports success; from Starting or Stopping it fails without acting.
    if (!s.state.compare_exchange_strong(expected, Stopping))
        return expected == Idle;
    const std::shared_ptr<PoolRun> run = s.run.Load();
    if (run == nullptr)
        return true;

    // closed ends the manager's loop and makes workers that start from now on end at once; the
    // events wake a WaitTaskDone caller, paused workers and the manager.
    run->closed = true;
    run->taskDone.Set();
    run->runGate.Set();  // a paused pool lets its workers go
    run->wakeManager.Set();
    platform::PumpMessages();
    // Waiting for the manager first keeps it from adding a worker after the exit packets below are
    // counted.
    for (int polls = 0; run->managerRunning && polls < run->threadCount * 10 + 800; ++polls)
        PumpAndSleep(1);

    // Packets are taken in order, so tasks queued ahead of the exit packets still run unless
    // acceptTasks is cleared below.
    const int workers = run->threadCount;
    for (int i = 0; i < workers; ++i) {
        run->port.Post(kExitPacket);
        platform::PumpMessages();
    }
    if (mode == StopMode::DropQueued || mode == StopMode::DropQueuedNoWait)
        run->acceptTasks = 0;  // queued tasks are dropped
    // A task of this pool cannot wait for its own worker to end.
    const bool wait = mode == StopMode::DropQueued || mode == StopMode::RunQueued;
    // If a worker of this pool waited here, threadCount would stay above zero, so TearDown would
    // never make the pool Idle.
    if (!wait || s.OnOwnWorker())
        return true;

    const auto since = Clock::now();
    // The last worker's TearDown sets the state to Idle; a timeoutMs of 0 or less waits without
    // limit.
    while (s.state == Stopping) {
        if (timeoutMs && *timeoutMs > 0 && Passed(since, *timeoutMs))
            return false;
        PumpAndSleep(1);
    }
    return true;
}

bool ThreadPool::Pause(bool waitForBusy, std::optional<int> timeoutMs) {
    Shared& s = *shared_;
    const std::shared_ptr<PoolRun> run = s.run.Load();
    if (s.state != Running || run == nullptr)
        return false;
    const bool reset = run->runGate.Reset();
    // A Stop that began since the test above has opened the gate already; closing it again
    // would hold its workers for ever.
    if (s.state != Running)
        run->runGate.Set();
    if (!waitForBusy)
        return reset;
    // A task that pauses its own pool waits only for the others.
    const int own = s.OnOwnWorker() ? 1 : 0;
    const auto since = Clock::now();
    // The caller's own task counts as busy, so it waits for busyCount to fall to 1; leaving
    // Running or passing timeoutMs also ends the 15 ms polls.
    while (run->busyCount > own && s.state == Running && !(timeoutMs && Passed(since, *timeoutMs)))
        PumpAndSleep(15);
    return reset;
}

bool ThreadPool::Resume() {
    const std::shared_ptr<PoolRun> run = shared_->run.Load();
    if (shared_->state != Running || run == nullptr)
        return false;
    return run->runGate.Set();
}

bool ThreadPool::Post(TaskCallback routine, std::int32_t value1, std::int32_t value2) {
    return PostAddress(reinterpret_cast<std::uintptr_t>(routine), value1, value2);
}

bool ThreadPool::PostAddress(std::uintptr_t routineAddress, std::int32_t value1,
                             std::int32_t value2) {
    if (shared_->state != Running || routineAddress == 0)
        return false;
    const std::shared_ptr<PoolRun> run = shared_->run.Load();
    if (run == nullptr)
        return false;
    // Counting before the post keeps a worker that takes the packet at once from driving
    // queuedCount below zero.
    ++run->queuedCount;
    const bool posted = run->port.Post({value1, value2, routineAddress});
    if (!posted)
        --run->queuedCount;
    // Example: 5 of 5 workers busy, a maximum of 20 and 1 task queued wake the manager.
    if (run->ShouldGrow())
        run->wakeManager.Set();
    return posted;
}

bool ThreadPool::WaitTaskDone(std::optional<int> timeoutMs) {
    const std::shared_ptr<PoolRun> run = shared_->run.Load();
    if (shared_->state != Running || run == nullptr)
        return false;
    // taskDone resets itself, so each Set releases one waiter; Stop sets it too.
    return run->taskDone.Wait(timeoutMs);
}

namespace {
template <class Read>
int ReadRun(const std::shared_ptr<PoolRun>& run, Read read) {
    return run == nullptr ? 0 : read(*run);
}
}  // namespace

int ThreadPool::IdleThreadCount() const {
    return ReadRun(shared_->run.Load(),
                   [](const PoolRun& r) { return r.threadCount - r.busyCount; });
}

int ThreadPool::BusyCount() const {
    return ReadRun(shared_->run.Load(), [](const PoolRun& r) { return r.busyCount.load(); });
}

int ThreadPool::QueuedCount() const {
    return ReadRun(shared_->run.Load(), [](const PoolRun& r) { return r.queuedCount.load(); });
}

int ThreadPool::ThreadCount() const {
    return ReadRun(shared_->run.Load(), [](const PoolRun& r) { return r.threadCount.load(); });
}

bool ThreadPool::IsIdle() const {
    return QueuedCount() == 0 && BusyCount() == 0;
}

int ThreadPool::State() const {
    return shared_->state;
}

void ThreadPool::SetMaxThreads(int n) {
    const std::shared_ptr<PoolRun> run = shared_->run.Load();
    if (shared_->state != Running || run == nullptr)
        return;
    // Example: 6 threads, coreThreads 5 and n 3 give a maximum of 5; no worker is ended, but the
    // manager adds none while threadCount is at or above it.
    run->maxThreads = n < run->threadCount ? run->coreThreads.load() : n;
    if (run->ShouldGrow())
        run->wakeManager.Set();
}

void ThreadPool::SetIdleTimeout(int ms) {
    const std::shared_ptr<PoolRun> run = shared_->run.Load();
    if (shared_->state == Running && run != nullptr)
        run->idleTimeoutMs = std::max(ms, 100);
}

}  // namespace jdrank
