/*
 * Connects the schedule controls of either window to RunSchedule and to the settings file. Restore
 * loads the saved settings; Apply applies each box's panel rule to its typed text, saves and
 * replans only on a real change, and returns the view to show again; Tick asks the schedule
 * whether a run is due and starts the watch list. View always shows the settings as clamped by
 * RunSchedule.
 */
#include "shell/schedule_control.h"

#include "shell/panel_fields.h"
#include "shell/settings_file.h"
#include "shell/shell.h"
#include "shell/watch_settings.h"

namespace jdrank {

ScheduleControl::ScheduleControl(Shell& shell, RunSchedule::Delay delay)
    : shell_(shell),
      settingsFile_(SettingsPath(shell.Options().programFolder)),
      schedule_(std::move(delay)) {}

ScheduleView ScheduleControl::View() const {
    const ScheduleSettings& settings = schedule_.Settings();
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", settings.hour, settings.minute);
    return {
        .enabled = settings.enabled, .time = time, .hours = std::to_string(settings.everyHours)};
}

ScheduleView ScheduleControl::Restore(RunSchedule::TimePoint now) {
    schedule_.Configure(LoadScheduleSettings(settingsFile_), now);
    return View();
}

ScheduleView ScheduleControl::Apply(const ScheduleView& typed, RunSchedule::TimePoint now) {
    ScheduleSettings settings = schedule_.Settings();
    settings.enabled = typed.enabled;
    if (const auto time = Describe(PanelEdit::ScheduleTime).rule(typed.time)) {
        // The time rule always returns "HH:MM", so the hour sits at 0–1 and the minute at 3–4.
        settings.hour = std::stoi(time->substr(0, 2));
        settings.minute = std::stoi(time->substr(3, 2));
    }
    if (const auto hours = Describe(PanelEdit::ScheduleHours).rule(typed.hours))
        settings.everyHours = std::stoi(*hours);
    const bool changed = settings != schedule_.Settings();
    if (changed)
        SaveScheduleSettings(settingsFile_, settings);
    // Unchanged settings keep the planned run and its drawn delay; replanning only happens on a
    // change or when nothing is planned.
    if (changed || !schedule_.Due())
        schedule_.Configure(settings, now);
    return View();
}

void ScheduleControl::Tick(RunSchedule::TimePoint now) {
    const bool running = shell_.WatchListRunning() || shell_.Search().Running();
    // ShouldStart runs first and replans even when the watch list is empty, so an empty list skips
    // that run rather than delaying it.
    if (schedule_.ShouldStart(now, running) && !shell_.History().Pairs().empty())
        shell_.RunWatchList();
}

std::string ScheduleControl::NextRunText() const {
    const auto due = schedule_.Due();
    return due ? "下次定时运行：" + ScheduleTimeText(*due) : std::string();
}

}  // namespace jdrank
