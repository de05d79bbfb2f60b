/*
 * Holds one process-wide atomic flag, checked at compile time to be lock-free, that handlers raise
 * and other code reads and clears.
 */
#include "platform/process/interrupt_flag.h"

#include <atomic>

namespace jdrank::platform {

namespace {
std::atomic<bool> raised{false};
static_assert(std::atomic<bool>::is_always_lock_free);
}  // namespace

void RaiseInterruptFlag() {
    raised.store(true);
}

void ClearInterruptFlag() {
    raised.store(false);
}

bool InterruptFlagRaised() {
    return raised.load();
}

}  // namespace jdrank::platform
