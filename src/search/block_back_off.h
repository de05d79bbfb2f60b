#pragma once

#include <chrono>
#include <string>

#include "search/page_source.h"

namespace jdrank {

// What a wait for a blocked page tells the user: "第 2 页: 访问频繁，12 秒后重试 (2/3)" — the page,
// the block, the seconds (rounded up) and which of the at most `waits` waits this is.
std::string BlockWaitText(int pageNumber, const std::string& reason, std::chrono::milliseconds wait,
                          int number, int waits);

// Waits out a rate limit or verification page: jittered pauses, each twice the last, for about
// twelve first pauses in all (three waits) and never longer than a minute. Each wait is said in
// the status bar and the log box before it starts.
class BlockBackOff {
  public:
    static constexpr int kMaxWaits = 3;

    explicit BlockBackOff(std::chrono::milliseconds firstPause);

    // Waits before the next try of page `pageNumber`; false when the patience is used up or the
    // search was stopped during the wait.
    bool Wait(SearchContext& search, int pageNumber, const std::string& reason);

  private:
    std::chrono::milliseconds pause_;
    std::chrono::milliseconds patience_;
    std::chrono::milliseconds waited_{0};
    int waits_ = 0;
};

}  // namespace jdrank
