#pragma once

#include "search/page_source.h"
#include "search/search_listener.h"

namespace jdrank {

class SearchRun;
class ShopLookups;

// Reads page `pageNumber` of the running search from its source, tells the user how it went and
// lists every product with `lookups`. Runs on the job thread.
SourcePage ResultPageScan(SearchRun& run, ShopLookups& lookups, int pageNumber);

}  // namespace jdrank
