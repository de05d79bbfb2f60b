/*
 * Draws jittered pauses and the total time a blocked page may be waited out.
 */
#include "search/jittered_pause.h"

#include <algorithm>
#include <random>

namespace jdrank {

std::chrono::milliseconds JitteredPause(std::chrono::milliseconds pause) {
    // Seeded once per thread, so concurrent callers never share a generator.
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> factor(0.5, 1.5);
    // Truncates toward zero: 1000 ms with factor 1.2345 gives 1234 ms.
    return std::chrono::milliseconds(
        static_cast<long long>(static_cast<double>(pause.count()) * factor(random)));
}

std::chrono::milliseconds BlockPatience(std::chrono::milliseconds firstPause) {
    constexpr int kBlockPatiencePauses = 12;
    constexpr auto kMaxBlockPatience = std::chrono::milliseconds(60'000);
    // 2 s gives 24 s; 10 s gives min(60 s, 120 s) = 60 s.
    return std::min(kMaxBlockPatience, kBlockPatiencePauses * firstPause);
}

}  // namespace jdrank
