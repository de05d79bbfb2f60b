#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace jdrank {

// The state the parts of one search share: the job thread, the lookup tasks and the window.
struct SearchState {
    // The shop name looked for. Written by the job (with the list lock held) once the previous
    // search has been retired; every lookup copies it under the list lock when it starts.
    std::string wantedShop;
    // 1 when the search stops after the page on which a hit was recorded.
    std::atomic<std::int32_t> stopOnHit{0};
    // 1 once this search has recorded a hit.
    std::atomic<std::int32_t> hitFound{0};
    // Held around an item row's insertion with the posting of its lookup, around a lookup's row
    // read, shop write and hit recording, and by the result tools while they read or delete hits.
    std::recursive_mutex listLock;
};

}  // namespace jdrank
