#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>

namespace jdrank::platform {

// A signalled/non-signalled flag that threads wait on. An auto-reset event lets one waiter
// through per Set and returns to non-signalled; a manual-reset event stays signalled until Reset.
class Event {
  public:
    enum class ResetMode { Auto, Manual };

    Event(ResetMode mode, bool signalled) : manual_(mode == ResetMode::Manual), set_(signalled) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    bool Set();
    bool Reset();
    // True when the event was signalled within `timeoutMs` (no limit when omitted).
    bool Wait(std::optional<int> timeoutMs = {});

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const bool manual_;
    bool set_;
};

}  // namespace jdrank::platform
