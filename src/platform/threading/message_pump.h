#pragma once

#include <functional>

namespace jdrank::platform {

// Handles the pending window messages of the calling thread; installed by the window.
using MessagePump = std::function<void()>;

// Installs the pump of the calling thread; an empty one removes it. Each thread has its own, so
// a thread without a window pumps nothing.
void SetMessagePump(MessagePump pump);

// Runs the calling thread's pump, if any. Waits that may happen on the window's thread call it
// on every poll so that the window stays responsive.
void PumpMessages();

}  // namespace jdrank::platform
