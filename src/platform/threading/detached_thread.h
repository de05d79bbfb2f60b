#pragma once

namespace jdrank::platform {

// The start routine of a thread: one pointer-sized parameter, result ignored.
using ThreadRoutine = void* (*)(void* parameter);

// Starts a thread that runs routine(parameter) and is never joined. False when the thread
// cannot be started; the routine then never runs.
bool StartDetachedThread(ThreadRoutine routine, void* parameter);

}  // namespace jdrank::platform
