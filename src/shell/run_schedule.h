#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace jdrank {

// When the window runs the watch list by itself: every day at a time, and optionally every N
// hours after it until the next day's time, each run after a random delay.
struct ScheduleSettings {
    bool enabled = false;
    int hour = 8;  // local time
    int minute = 0;
    int everyHours = 0;  // 0: once a day
    std::chrono::minutes maxDelay{10};

    bool operator==(const ScheduleSettings&) const = default;
};

// The schedule's decisions, without a timer: the next slot after a time and whether a run is
// due. Time comes from the caller; the random delay from `delay` (given the most it may be).
class RunSchedule {
  public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Delay = std::function<std::chrono::seconds(std::chrono::seconds most)>;

    explicit RunSchedule(Delay delay = {});  // empty: evenly drawn from 0 to the most

    // New settings: the next run is planned from `now`.
    void Configure(const ScheduleSettings& settings, TimePoint now);
    const ScheduleSettings& Settings() const { return settings_; }

    // The next slot strictly after `after` (its delay not included); none when disabled.
    std::optional<TimePoint> NextSlot(TimePoint after) const;
    // When the planned run starts (slot + delay); none when disabled.
    std::optional<TimePoint> Due() const { return due_; }

    // Called by the timer: true when the planned run is due and nothing is running; a run still
    // going when the next is due skips it. Either way the following run is planned.
    bool ShouldStart(TimePoint now, bool running);

  private:
    void Plan(TimePoint after);

    Delay delay_;
    ScheduleSettings settings_{};
    std::optional<TimePoint> due_{};
};

// "12-14 08:03" in local time, for the status bar.
std::string ScheduleTimeText(RunSchedule::TimePoint time);

}  // namespace jdrank
