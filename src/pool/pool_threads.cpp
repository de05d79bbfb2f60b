// The pool's threads: how they start, the worker and manager bodies, and the last worker's
// teardown.
#include <memory>
#include <utility>

#include "platform/threading/detached_thread.h"
#include "pool/pool_shared.h"

namespace jdrank {

namespace {

// An exit packet: byte count -1, key -1, address -2.
constexpr std::uintptr_t kExitAddress = static_cast<std::uintptr_t>(-2);

std::atomic<int> liveThreads{0};
}  // namespace

thread_local const ThreadPool::Shared* ThreadPool::Shared::workerOf = nullptr;

int ThreadPool::LiveThreads() {
    return liveThreads.load();
}

bool ThreadPool::Shared::OnOwnWorker() const {
    return workerOf == this;
}

bool ThreadPool::Shared::StartThread(const CallbackThunk& thunk, std::shared_ptr<PoolRun> run,
                                     std::shared_ptr<platform::Event> started) {
    auto start = std::make_unique<ThreadStart>(
        ThreadStart{shared_from_this(), std::move(run), std::move(started)});
    ++liveThreads;
    if (!platform::StartDetachedThread(thunk.Address(), start.get())) {
        --liveThreads;
        return false;
    }
    start.release();  // the thread owns it now
    return true;
}

void* ThreadPool::Shared::WorkerMain(void* const& self, void* parameter) {
    auto* pool = static_cast<Shared*>(self);  // read before the thunk may go away
    {
        std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
        pool->Work(start->run, start->started.get());
    }  // may drop the last reference to the pool's state, thunks included
    --liveThreads;
    return nullptr;
}

void* ThreadPool::Shared::ManagerMain(void* const& self, void* parameter) {
    auto* pool = static_cast<Shared*>(self);
    {
        std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(parameter));
        pool->Manage(start->run);
    }
    --liveThreads;
    return nullptr;
}

void ThreadPool::Shared::Work(const std::shared_ptr<PoolRun>& runPtr, platform::Event* started) {
    PoolRun& run = *runPtr;
    workerOf = this;
    ++run.threadCount;
    std::optional<int> waitLimit;
    if (started != nullptr) {
        waitLimit = run.idleTimeoutMs.load();
        started->Set();
    }
    // A worker that comes up after a stop has begun may not have been counted for an exit
    // packet; it takes none and ends at once.
    const bool late = run.closed;
    while (!late) {
        platform::Packet packet;
        const bool taken = run.port.Take(packet, waitLimit);
        run.runGate.Wait();  // a paused pool holds its workers here
        if (run.acceptTasks != 1 || !taken || packet.address == kExitAddress)
            break;
        const int busy = ++run.busyCount;
        const int queued = --run.queuedCount;
        if (busy >= run.threadCount && queued > 0)
            run.wakeManager.Set();
        reinterpret_cast<TaskCallback>(packet.address)(packet.byteCount,
                                                       static_cast<std::int32_t>(packet.key));
        --run.busyCount;
        run.taskDone.Set();
    }
    workerOf = nullptr;
    if (--run.threadCount == 0)
        TearDown(run);
}

void ThreadPool::Shared::TearDown(PoolRun& ended) {
    ended.acceptTasks = 0;
    ended.port.Close();  // drops what is still queued; late workers of this run end at once
    if (run.ClearIf(&ended))
        state = Idle;
}

void ThreadPool::Shared::Manage(const std::shared_ptr<PoolRun>& runPtr) {
    PoolRun& run = *runPtr;
    run.wakeManager.Wait();
    if (IsRunning(run)) {
        auto started = std::make_shared<platform::Event>(platform::Event::ResetMode::Auto, false);
        int failures = 0;
        while (IsRunning(run)) {
            if (!run.ShouldGrow()) {
                run.wakeManager.Wait();
                continue;
            }
            if (StartThread(workerThunk, runPtr, started)) {
                failures = 0;
                started->Wait(run.threadCount * 10 + 500);
            } else if (++failures >= 5) {
                run.maxThreads = run.threadCount.load();  // stop growing
                failures = 0;
            }
        }
    }
    run.managerRunning = false;
}

}  // namespace jdrank
