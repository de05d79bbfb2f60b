/*
 * Formats and paces the waits for a page the site blocked; each BlockBackOff counts only its own
 * waits and time.
 */
#include "search/block_back_off.h"

#include "search/jittered_pause.h"
#include "search/reason.h"

namespace jdrank {

std::string BlockWaitText(int pageNumber, const std::string& reason, std::chrono::milliseconds wait,
                          int number, int waits) {
    // Rounds up: 11001 ms is shown as 12 s.
    const auto seconds = (wait.count() + 999) / 1000;
    return "第 " + std::to_string(pageNumber) + " 页: " + BlockWords(reason) + "，" +
           std::to_string(seconds) + " 秒后重试 (" + std::to_string(number) + "/" +
           std::to_string(waits) + ")";
}

BlockBackOff::BlockBackOff(std::chrono::milliseconds firstPause)
    : pause_(firstPause), patience_(BlockPatience(firstPause)) {}

bool BlockBackOff::Wait(SearchContext& search, int pageNumber, const std::string& reason) {
    // The pause is drawn before the checks. With a 10 s first pause and a 60 s patience, waits
    // near 10 s and 20 s leave room for a third only if its draw keeps the total within 60 s.
    const auto wait = JitteredPause(pause_);
    if (waits_ >= kMaxWaits || waited_ + wait > patience_)
        return false;
    const std::string text = BlockWaitText(pageNumber, reason, wait, ++waits_, kMaxWaits);
    search.Status(text);
    search.LogLine(text);
    if (!search.PauseUnlessCancelled(wait))
        return false;
    // Only a finished wait counts against the patience and doubles the next pause.
    waited_ += wait;
    pause_ *= 2;
    return true;
}

}  // namespace jdrank
