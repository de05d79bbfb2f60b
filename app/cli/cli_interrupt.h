#pragma once

#include <chrono>

namespace jdrank::cli {

// The exit status of a program ended by a second Ctrl-C, as a shell reports one ended by SIGINT.
inline constexpr int kInterruptedExit = 130;

// Ctrl-C for the whole of one run: the first asks the search or the batch to stop (the flag stays
// set until the run ends, whatever runs next); a second ends the program at once with status 130.
// One at a time: the handler is installed while the object lives, the previous one restored
// after.
class InterruptWatch {
  public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    // A Ctrl-C has come since the watch began.
    bool Interrupted() const;
    // Waits `pause`, or less when a Ctrl-C comes (or came) first; true when one did.
    bool WaitFor(std::chrono::milliseconds pause) const;
};

}  // namespace jdrank::cli
