// Windows threads for StartDetachedThread, started with _beginthreadex and never joined.
//
// Not std::thread(...).detach(): the MinGW-w64 pthread layer under std::thread recycles a
// detached thread's bookkeeping while that thread may still be on its way out (its exit
// callbacks still read it), and a thread started just then can find its start routine or
// parameter overwritten. A plain Windows thread has no such record to recycle.
#include <process.h>
#include <windows.h>

#include <memory>
#include <new>

#include "platform/threading/detached_thread.h"

namespace jdrank::platform {

namespace {

struct Start {
    ThreadRoutine routine;
    void* parameter;
};

unsigned __stdcall RunStart(void* start) {
    const Start copy = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    copy.routine(copy.parameter);
    return 0;
}

}  // namespace

bool StartDetachedThread(ThreadRoutine routine, void* parameter) {
    if (routine == nullptr)
        return false;
    auto start = std::unique_ptr<Start>(new (std::nothrow) Start{routine, parameter});
    if (!start)
        return false;
    const auto thread = _beginthreadex(nullptr, 0, &RunStart, start.get(), 0, nullptr);
    if (thread == 0)
        return false;
    start.release();  // the thread owns it now
    CloseHandle(reinterpret_cast<HANDLE>(thread));
    return true;
}

}  // namespace jdrank::platform
