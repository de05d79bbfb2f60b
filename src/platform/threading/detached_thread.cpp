/*
 * Starts detached threads with std::thread; a failure to create one throws std::system_error,
 * which is caught and reported as false.
 */
#include "platform/threading/detached_thread.h"

#include <exception>
#include <thread>

namespace jdrank::platform {

bool StartDetachedThread(ThreadRoutine routine, void* parameter) {
    if (routine == nullptr)
        return false;
    try {
        std::thread(routine, parameter).detach();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace jdrank::platform
