#pragma once

#include <chrono>

namespace jdrank {

// A polite pause: `pause` ± 50 %, drawn evenly, so repeated requests do not come in lockstep
// (the back-off of a blocked page, the pause between a batch's searches).
std::chrono::milliseconds JitteredPause(std::chrono::milliseconds pause);

// How long a rate limit or verification page is waited out in all, the first pause being
// `firstPause` and each further one twice the last: about twelve first pauses (three doubling
// waits), and never longer than a minute.
std::chrono::milliseconds BlockPatience(std::chrono::milliseconds firstPause);

}  // namespace jdrank
