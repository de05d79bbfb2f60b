#pragma once

#include <chrono>

namespace jdrank {

// A polite pause: `pause` ± 50 %, drawn evenly, so repeated requests do not come in lockstep
// (the back-off of a blocked page, the pause between a batch's searches).
std::chrono::milliseconds JitteredPause(std::chrono::milliseconds pause);

}  // namespace jdrank
