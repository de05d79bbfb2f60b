#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "shell/run_schedule.h"

namespace jdrank {

class Shell;

// What the 定时运行 controls show: the check box, the daily time, the hours between runs.
struct ScheduleView {
    bool enabled = false;
    std::string time;
    std::string hours;
    bool operator==(const ScheduleView&) const = default;
};

// The rules and the saving of 定时运行 for either window: the typed texts become the schedule
// (a text that breaks its rule keeps the previous value), a changed schedule is saved to the
// settings file, and the timer's tick starts the watch list when a run is due, never while a
// search or the list still runs.
class ScheduleControl {
  public:
    ScheduleControl(Shell& shell, RunSchedule::Delay delay = {});

    // The stored settings of the last session, planned from `now`; what the controls show.
    ScheduleView Restore(RunSchedule::TimePoint now);
    // Takes what the controls show; returns what they show afterwards.
    ScheduleView Apply(const ScheduleView& typed, RunSchedule::TimePoint now);
    // What the timer does.
    void Tick(RunSchedule::TimePoint now);
    // "下次定时运行：12-14 08:03" for the status bar, or empty when no run is planned.
    std::string NextRunText() const;

    const RunSchedule& Schedule() const { return schedule_; }
    bool Enabled() const { return schedule_.Settings().enabled; }

  private:
    ScheduleView View() const;

    Shell& shell_;
    std::filesystem::path settingsFile_;
    RunSchedule schedule_;
};

// The timer's period while a window is open.
inline constexpr int kScheduleTickMs = 15000;

}  // namespace jdrank
