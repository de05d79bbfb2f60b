#pragma once

#include "search/page_source.h"
#include "search/search_listener.h"

namespace jdrank {

class RankSearch;

// Reads page `pageNumber` of the engine's request from `source`, tells the user how it went,
// lists every product and posts one lookup per row. Runs on the job thread.
SourcePage ResultPageScan(RankSearch& engine, PageSource& source, int pageNumber);

}  // namespace jdrank
