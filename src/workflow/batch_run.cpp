/*
 * Runs a list of searches one at a time through callbacks given by the caller and sums up how the
 * batch ended, alongside the text helpers for its progress and end lines. Cancel sets the flag
 * under the mutex and wakes the condition variable. The pause waits on that variable, and a search
 * starts while the same lock is held, so a Cancel either comes before a start and prevents it, or
 * comes after it.
 */
#include "workflow/batch_run.h"

#include "browser/cool_down.h"
#include "history/watch_rows.h"
#include "search/jittered_pause.h"
#include "search/search_summary.h"

namespace jdrank::workflow {

std::string BatchProgress(std::size_t number, std::size_t count, const SearchRequest& request) {
    return std::to_string(number) + "/" + std::to_string(count) + " " + SearchLabel(request);
}

std::string SearchLabel(const SearchRequest& request) {
    return history::PairLabel({.keyword = request.keyword,
                               .shop = request.wantedShop,
                               .region = request.region,
                               .shopId = request.wantedShopId,
                               .sku = request.wantedSku});
}

// The reason must equal "login" exactly: first each page's outcome is checked, then each item's
// shop lookup.
bool BlockedByLogin(const SearchResult& result) {
    const auto login = [](Outcome status, const std::string& reason) {
        return status == Outcome::Blocked && reason == "login";
    };
    for (const PageOutcome& page : result.pages) {
        if (login(page.status, page.reason))
            return true;
    }
    for (const ItemRow& row : result.items) {
        if (login(row.shopStatus, row.shopReason))
            return true;
    }
    return false;
}

// With count 5 and searched 2, the line reads 第 2/5 组 … 其余 3 组.
std::string BatchEndText(const BatchEnd& end, std::size_t count) {
    if (!end.loginBlocked)
        return {};
    return "网站要求登录，批量任务在第 " + std::to_string(end.searched) + "/" +
           std::to_string(count) + " 组后停止，其余 " + std::to_string(count - end.searched) +
           " 组未运行";
}

std::string RestingText(const BatchEnd& end) {
    std::string text = std::to_string(end.resting) + " 组冷却中，未搜索";
    // The time is added only when a resting result named one.
    if (end.restingUntil)
        text += " (" + browser::CoolDownText(*end.restingUntil) + ")";
    return text;
}

void BatchRun::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    cancelledChanged_.notify_all();
}

// The predicate is checked before waiting, so even a zero pause returns false at once after a
// Cancel. True means the pause ran its full length.
bool BatchRun::PauseUnlessCancelled(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    cancelledChanged_.wait_for(lock, pause, [this] { return cancelled_; });
    return !cancelled_;
}

bool BatchRun::StartUnlessCancelled(const SearchRequest& request, const BatchSteps& steps) {
    // Under the lock: whoever cancels then sees this search running, or none.
    std::lock_guard lock(mutex_);
    return !cancelled_ && steps.start(request);
}

BatchEnd BatchRun::Run(const std::vector<SearchRequest>& requests, std::chrono::milliseconds pause,
                       const BatchSteps& steps) {
    BatchEnd end;
    const std::size_t count = requests.size();
    bool sentNothing = true;  // the previous search sent nothing: no pause is owed
    for (std::size_t i = 0; i < count; ++i) {
        // sentNothing starts true, so the first search starts without a pause.
        const auto wait = sentNothing ? std::chrono::milliseconds(0) : JitteredPause(pause);
        if (!PauseUnlessCancelled(wait)) {
            end.stopped = true;
            break;
        }
        if (steps.starting)
            steps.starting(i + 1, count, requests[i]);
        if (!StartUnlessCancelled(requests[i], steps)) {
            end.stopped = true;
            break;
        }
        const SearchResult result = steps.finish();
        ++end.searched;
        // A resting search is counted as searched, but it does not count against allComplete.
        sentNothing = SentNothingWhileResting(result);
        if (sentNothing) {
            ++end.resting;
            // Keeps the time from the latest resting result.
            end.restingUntil = result.context.coolDownUntil;
        } else {
            end.allComplete = end.allComplete && result.complete;
        }
        if (steps.finished)
            steps.finished(result);
        if (result.stopped) {
            end.stopped = true;
            break;
        }
        // A login wall on the last search sets nothing, since no search is left to skip;
        // BatchEndText then stays empty.
        if (BlockedByLogin(result) && i + 1 < count) {
            end.loginBlocked = true;
            break;
        }
    }
    end.allComplete = end.allComplete && !end.stopped && !end.loginBlocked;
    return end;
}

}  // namespace jdrank::workflow
