/*
 * Implements the packet queue with one mutex, one condition variable and a closed flag. Post and
 * Close notify while holding the lock, and Take waits for the port to be closed or non-empty.
 */
#include "platform/threading/completion_port.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace jdrank::platform {

bool CompletionPort::Post(const Packet& packet) {
    std::lock_guard lock(mutex_);  // held while notifying, as in Close
    if (closed_)
        return false;
    try {
        packets_.push_back(packet);
    } catch (const std::bad_alloc&) {
        return false;
    }
    ready_.notify_one();
    return true;
}

bool CompletionPort::Take(Packet& packet, std::optional<int> timeoutMs) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return closed_ || !packets_.empty(); };
    // A negative time-out is clamped to zero, so the wait only tests once.
    if (!timeoutMs)
        ready_.wait(lock, ready);
    else if (!ready_.wait_for(lock, std::chrono::milliseconds(std::max(*timeoutMs, 0)), ready))
        return false;
    // Checked before the queue because Close may have woken this thread; Close also empties the
    // queue.
    if (closed_)
        return false;
    packet = packets_.front();
    packets_.pop_front();
    return true;
}

void CompletionPort::Close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    packets_.clear();
    ready_.notify_all();
}

}  // namespace jdrank::platform
