/*
 * Counts the failed pages in a row that share one reason.
 */
#include "search/failure_streak.h"

#include "search/reason.h"
#include "search/search_summary.h"

namespace jdrank {

bool FailureStreak::Add(const PageOutcome& page) {
    if (page.status != Outcome::Failed) {
        pages_ = 0;
        reason_.clear();
        return false;
    }
    // A different reason restarts the count at 1: timeout, timeout, no-marker leaves 1, not 3.
    pages_ = page.reason == reason_ ? pages_ + 1 : 1;
    reason_ = page.reason;
    return pages_ >= kFailedPagesInARow;
}

std::string FailureStreak::Text() const {
    return "网站连续 " + std::to_string(pages_) + " 页" + ReasonText(reason_) + "，已停止搜索";
}

}  // namespace jdrank
