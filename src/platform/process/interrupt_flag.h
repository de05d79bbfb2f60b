#pragma once

// The flag an interrupt raises; safe to touch from a signal handler or a console handler thread.
namespace jdrank::platform {

void RaiseInterruptFlag();
void ClearInterruptFlag();
bool InterruptFlagRaised();

}  // namespace jdrank::platform
