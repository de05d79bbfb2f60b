/*
 * Holds one process-wide request time-out, 30000 ms until set, in an atomic any thread may read or
 * change; the stall accessors share it.
 */
#include <atomic>

#include "platform/http/http_transport.h"

namespace jdrank::platform {

namespace {

std::atomic<long long> requestTimeoutMs{30000};

}  // namespace

void SetRequestTimeout(std::chrono::milliseconds timeout) {
    requestTimeoutMs = timeout.count();
}

std::chrono::milliseconds RequestTimeout() {
    return std::chrono::milliseconds(requestTimeoutMs.load());
}

void SetStallTimeout(std::chrono::seconds timeout) {
    SetRequestTimeout(timeout);
}

std::chrono::seconds StallTimeout() {
    // Truncates to whole seconds: 1500 ms reads as 1 s.
    return std::chrono::duration_cast<std::chrono::seconds>(RequestTimeout());
}

}  // namespace jdrank::platform
