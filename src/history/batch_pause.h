#pragma once

#include <chrono>

namespace jdrank::history {

// The polite pause between a batch's searches: `pause` ± 50 %, drawn evenly.
std::chrono::milliseconds JitteredPause(std::chrono::milliseconds pause);

}  // namespace jdrank::history
