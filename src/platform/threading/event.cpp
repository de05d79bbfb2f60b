#include "platform/threading/event.h"

#include <algorithm>
#include <chrono>

namespace jdrank::platform {

bool Event::Set() {
    // Notifying under the lock lets a waiter destroy the event as soon as its wait returns.
    std::lock_guard lock(mutex_);
    set_ = true;
    if (manual_)
        changed_.notify_all();
    else
        changed_.notify_one();
    return true;
}

bool Event::Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
    return true;
}

bool Event::Wait(std::optional<int> timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto isSet = [this] { return set_; };
    if (!timeoutMs)
        changed_.wait(lock, isSet);
    else if (!changed_.wait_for(lock, std::chrono::milliseconds(std::max(*timeoutMs, 0)), isSet))
        return false;
    if (!manual_)
        set_ = false;
    return true;
}

}  // namespace jdrank::platform
