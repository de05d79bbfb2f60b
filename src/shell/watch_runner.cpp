#include "shell/watch_runner.h"

#include "shell/main_window_layout.h"

namespace jdrank {

WatchRunner::~WatchRunner() {
    Cancel();
    Join();
}

workflow::BatchSteps WatchRunner::Steps() {
    return {.start =
                [this](const SearchRequest& request) {
                    ui_.SetSearchEnabled(false);
                    return search_.Start(request);
                },
            .finish =
                [this] {
                    search_.WaitDone();
                    return search_.Result();
                },
            .starting =
                [this](std::size_t number, std::size_t count, const SearchRequest& request) {
                    ui_.SetStatusText(0, workflow::BatchProgress(number, count, request));
                }};
}

bool WatchRunner::Start(std::vector<SearchRequest> requests, std::chrono::milliseconds pause) {
    std::lock_guard lock(mutex_);
    if (running_ || requests.empty())
        return false;
    if (thread_.joinable())
        thread_.join();  // the previous batch has ended: its thread is about to return
    running_ = true;
    batch_ = std::make_shared<workflow::BatchRun>();
    thread_ = std::thread([this, batch = batch_, requests = std::move(requests), pause] {
        const workflow::BatchEnd end = batch->Run(requests, pause, Steps());
        // A login wall that ended the batch stays said in the status bar; pairs kept from the
        // site while the browser profile rests are said once, here.
        std::string ended = workflow::BatchEndText(end, requests.size());
        if (ended.empty() && end.resting > 0)
            ended = workflow::RestingText(end);
        ui_.SetStatusText(0, ended.empty() ? std::string(kStatusParts[0].text) : ended);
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
    if (batch_)
        batch_->Cancel();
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

}  // namespace jdrank
