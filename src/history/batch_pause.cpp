/*
 * Scales a pause by a uniform random factor in [0.5, 1.5): 2000 ms gives 1000 to under 3000 ms,
 * truncated. The generator is shared, so draws are locked.
 */
#include "history/batch_pause.h"

#include <mutex>
#include <random>

namespace jdrank::history {

std::chrono::milliseconds JitteredPause(std::chrono::milliseconds pause) {
    static std::mutex mutex;
    static std::mt19937 random{std::random_device{}()};
    std::uniform_real_distribution<double> factor(0.5, 1.5);
    std::lock_guard lock(mutex);
    return std::chrono::milliseconds(
        static_cast<long long>(static_cast<double>(pause.count()) * factor(random)));
}

}  // namespace jdrank::history
