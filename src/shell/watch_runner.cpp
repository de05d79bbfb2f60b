#include "shell/watch_runner.h"

#include <string>

#include "search/jittered_pause.h"
#include "shell/main_window_layout.h"

namespace jdrank {

std::string BatchProgress(std::size_t number, std::size_t count, const SearchRequest& request) {
    return std::to_string(number) + "/" + std::to_string(count) + " " + request.keyword + " / " +
           request.wantedShop;
}

WatchRunner::~WatchRunner() {
    Cancel();
    Join();
}

bool WatchRunner::Start(std::vector<SearchRequest> requests, std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    if (running_ || requests.empty())
        return false;
    if (thread_.joinable())
        thread_.join();  // the previous batch has ended: its thread is about to return
    running_ = true;
    cancelled_ = false;
    thread_ = std::thread([this, requests = std::move(requests), pause] {
        Run(requests, pause);
        ui_.SetStatusText(0, kStatusParts[0].text);
        {
            std::lock_guard done(mutex_);
            running_ = false;
        }
        // The searches of the batch left the button disabled; it comes back once, here.
        ui_.SetSearchEnabled(true);
    });
    return true;
}

void WatchRunner::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    cancelledChanged_.notify_all();
}

bool WatchRunner::Running() const {
    std::lock_guard lock(mutex_);
    return running_;
}

void WatchRunner::Join() {
    std::thread thread;
    {
        std::lock_guard lock(mutex_);
        thread = std::move(thread_);
    }
    if (thread.joinable())
        thread.join();
}

bool WatchRunner::PauseUnlessCancelled(std::chrono::milliseconds pause) {
    std::unique_lock lock(mutex_);
    cancelledChanged_.wait_for(lock, pause, [this] { return cancelled_; });
    return !cancelled_;
}

bool WatchRunner::StartUnlessCancelled(const SearchRequest& request, const std::string& progress) {
    // Under the lock, so that once Cancel has returned no further search starts: whoever
    // cancels then sees this search running, or none.
    std::lock_guard lock(mutex_);
    if (cancelled_)
        return false;
    ui_.SetStatusText(0, progress);
    ui_.SetSearchEnabled(false);
    return search_.Start(request);
}

void WatchRunner::Run(const std::vector<SearchRequest>& requests, std::chrono::milliseconds pause) {
    const std::size_t count = requests.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (!PauseUnlessCancelled(i == 0 ? std::chrono::milliseconds(0) : JitteredPause(pause)))
            return;
        if (!StartUnlessCancelled(requests[i], BatchProgress(i + 1, count, requests[i])))
            return;
        search_.WaitDone();
        if (search_.Result().stopped)
            return;
    }
}

}  // namespace jdrank
