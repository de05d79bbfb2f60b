#include "search/jittered_pause.h"

#include <random>

namespace jdrank {

std::chrono::milliseconds JitteredPause(std::chrono::milliseconds pause) {
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> factor(0.5, 1.5);
    return std::chrono::milliseconds(
        static_cast<long long>(static_cast<double>(pause.count()) * factor(random)));
}

}  // namespace jdrank
