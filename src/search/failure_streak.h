#pragma once

#include <string>

#include "search/search_listener.h"

namespace jdrank {

// After this many pages in a row failed for the same reason the site is taken as failing.
inline constexpr int kFailedPagesInARow = 3;

// The pages in a row that failed for one reason: a stalled or broken site would otherwise cost
// every page of the search its time-outs and tries.
class FailureStreak {
  public:
    // Counts the page in; true when the streak has reached kFailedPagesInARow and the search is
    // to end.
    bool Add(const PageOutcome& page);
    // Why the search ends, in the user's words: "网站连续 3 页超时，已停止搜索".
    std::string Text() const;

  private:
    std::string reason_;
    int pages_ = 0;
};

}  // namespace jdrank
