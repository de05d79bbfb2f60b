/*
 * Decides when the scheduled watch-list runs start, from times the caller passes in. Configure
 * clamps the settings and plans the first run. NextSlot finds the next daily or every-N-hours slot
 * in local time, and Plan adds a random delay to it to give the due time. ShouldStart, called by a
 * timer, reports a due run and plans the one after.
 */
#include "shell/run_schedule.h"

#include <algorithm>
#include <ctime>
#include <random>

namespace jdrank {

namespace {

using std::chrono::system_clock;

std::tm LocalTime(system_clock::time_point time) {
    const std::time_t seconds = system_clock::to_time_t(time);
    std::tm local{};
    // localtime_r is the POSIX thread-safe form, so concurrent schedules do not share the C
    // library's static tm.
    localtime_r(&seconds, &local);
    return local;
}

// The local day of `time` moved by `days`, at hour:minute.
system_clock::time_point DayAt(system_clock::time_point time, int days, int hour, int minute) {
    std::tm local = LocalTime(time);
    local.tm_mday += days;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    // tm_isdst -1 lets mktime decide daylight saving, and mktime also normalises a day moved past
    // the month's end.
    local.tm_isdst = -1;
    return system_clock::from_time_t(std::mktime(&local));
}

std::chrono::seconds EvenDelay(std::chrono::seconds most) {
    // One engine per thread is seeded once, on first use in that thread.
    static thread_local std::mt19937 engine{std::random_device{}()};
    // A negative most is treated as 0, so the range is never inverted.
    std::uniform_int_distribution<long long> draw(0, std::max<long long>(0, most.count()));
    return std::chrono::seconds(draw(engine));
}

}  // namespace

RunSchedule::RunSchedule(Delay delay) : delay_(delay ? std::move(delay) : Delay(EvenDelay)) {}

void RunSchedule::Configure(const ScheduleSettings& settings, TimePoint now) {
    settings_ = settings;
    settings_.hour = std::clamp(settings_.hour, 0, 23);
    settings_.minute = std::clamp(settings_.minute, 0, 59);
    // 24 and 0 plan the same way: NextSlot steps 24 hours for both.
    settings_.everyHours = std::clamp(settings_.everyHours, 0, 24);
    Plan(now);
}

std::optional<RunSchedule::TimePoint> RunSchedule::NextSlot(TimePoint after) const {
    if (!settings_.enabled)
        return std::nullopt;
    std::optional<TimePoint> best;
    // Yesterday's slots reach into today when runs repeat every few hours.
    for (int day = -1; day <= 1; ++day) {
        const TimePoint start = DayAt(after, day, settings_.hour, settings_.minute);
        const TimePoint end = DayAt(after, day + 1, settings_.hour, settings_.minute);
        const auto step = std::chrono::hours(settings_.everyHours > 0 ? settings_.everyHours : 24);
        // Slots stop before the next day's time. With 08:00 every 5 hours, a day holds 08, 13, 18,
        // 23 and 04. With 08:00 every 6 hours and after = 01:00, yesterday's run gives 02:00
        // today, which wins over today's 08:00.
        for (TimePoint slot = start; slot < end; slot += step) {
            if (slot > after && (!best || slot < *best))
                best = slot;
        }
    }
    return best;
}

void RunSchedule::Plan(TimePoint after) {
    const auto slot = NextSlot(after);
    // maxDelay is in minutes; 10 minutes gives a delay drawn from 0 to 600 seconds.
    due_ = slot ? std::optional(*slot + delay_(std::chrono::duration_cast<std::chrono::seconds>(
                                            settings_.maxDelay)))
                : std::nullopt;
}

bool RunSchedule::ShouldStart(TimePoint now, bool running) {
    if (!due_ || now < *due_)
        return false;
    // now is past due_, which is past its slot, so replanning from now always picks a later slot,
    // and a run skipped while another is going is not retried.
    Plan(now);
    return !running;
}

std::string ScheduleTimeText(RunSchedule::TimePoint time) {
    const std::tm local = LocalTime(time);
    char text[32];
    std::strftime(text, sizeof text, "%m-%d %H:%M", &local);
    return text;
}

}  // namespace jdrank
