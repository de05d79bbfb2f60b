#pragma once

#include <cstdint>
#include <string>

#include "search/search_listener.h"

namespace jdrank {

class RankSearch;

// The address of one half page on the search host (https, or http on loopback, unless the host
// names its scheme): "/Search?keyword=" + encoded keyword + "&enc=utf-8&page=" + halfPage.
std::string HalfPageAddress(const std::string& searchHost, const std::string& keyword,
                            std::int64_t halfPage);

// Fetches page `pageNumber` of the engine's request as its two half pages (2p-1 and 2p), lists
// every product and posts one lookup per row. Runs on the job thread.
PageOutcome ResultPageScan(RankSearch& engine, int pageNumber);

}  // namespace jdrank
