#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace jdrank::cli {

// The exit status of a program ended by a second Ctrl-C, as a shell reports one ended by SIGINT.
inline constexpr int kInterruptedExit = 130;

// Ctrl-C for the whole of one run: the first asks the search or the batch to stop (the flag stays
// set until the run ends, whatever runs next); a second ends the program at once with status 130.
// A termination request (SIGTERM: `kill`, `systemctl stop`) is taken as a Ctrl-C. One at a time:
// the handlers are installed while the object lives, the previous ones restored after.
class InterruptWatch {
  public:
    // `onInterrupt` is called once, on a thread of the watch's own, when the first Ctrl-C comes.
    explicit InterruptWatch(std::function<void()> onInterrupt = {});
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // A Ctrl-C has come since the watch began.
    bool Interrupted() const;
    // Set when the first Ctrl-C comes: for waits that look at a flag (a request in flight, a
    // locked file).
    const std::atomic<bool>& Flag() const;

  private:
    void Watch();

    std::function<void()> onInterrupt_;
    std::atomic<bool> closing_{false};
    std::thread watcher_;
};

}  // namespace jdrank::cli
