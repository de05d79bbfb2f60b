#include "shell/run_schedule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace jdrank {
namespace {

using std::chrono::minutes;
using TimePoint = RunSchedule::TimePoint;

// Sets the TZ variable (none: removes it) and makes the C library read it again.
void SetZone(const std::optional<std::string>& zone) {
#ifdef _WIN32
    _putenv_s("TZ", zone ? zone->c_str() : "");
    _tzset();
#else
    if (zone)
        setenv("TZ", zone->c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
#endif
}

// Local times in a fixed zone without daylight saving (China Standard Time).
class RunScheduleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* zone = std::getenv("TZ"))
            savedZone_ = zone;
        SetZone("CST-8");
    }
    void TearDown() override { SetZone(savedZone_); }
    static TimePoint At(int day, int hour, int minute) {
        std::tm local{};
        local.tm_year = 2026 - 1900;
        local.tm_mon = 11;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_min = minute;
        local.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&local));
    }

    std::optional<std::string> savedZone_;
};

TEST_F(RunScheduleTest, NextSlotTable) {
    struct Case {
        int everyHours;
        TimePoint after;
        TimePoint expected;
    };
    const Case cases[] = {
        {0, At(14, 7, 0), At(14, 8, 0)},    // later today
        {0, At(14, 8, 0), At(15, 8, 0)},    // strictly after: tomorrow
        {0, At(14, 23, 59), At(15, 8, 0)},  // tomorrow
        {6, At(14, 9, 0), At(14, 14, 0)},   // every six hours from 08:00
        {6, At(14, 21, 0), At(15, 2, 0)},   // past midnight, still yesterday's series
        {6, At(15, 3, 0), At(15, 8, 0)},    // the new day's series begins at 08:00
        {5, At(15, 4, 0), At(15, 8, 0)},    // 08, 13, 18, 23, 04 (the day before), 08
        {5, At(14, 23, 30), At(15, 4, 0)},
    };
    for (const Case& c : cases) {
        RunSchedule schedule([](auto) { return std::chrono::seconds(0); });
        schedule.Configure({.enabled = true, .hour = 8, .minute = 0, .everyHours = c.everyHours},
                           c.after);
        EXPECT_EQ(schedule.NextSlot(c.after), c.expected)
            << c.everyHours << " " << ScheduleTimeText(c.after);
    }
    RunSchedule off;
    off.Configure({.enabled = false}, At(14, 7, 0));
    EXPECT_FALSE(off.NextSlot(At(14, 7, 0)));
    EXPECT_FALSE(off.Due());
    EXPECT_FALSE(off.ShouldStart(At(20, 7, 0), false));
}

TEST_F(RunScheduleTest, ARunStartsOnceAfterItsDelayAndNeverWhileOneIsGoing) {
    std::vector<std::chrono::seconds> asked;
    RunSchedule schedule([&asked](std::chrono::seconds most) {
        asked.push_back(most);
        return std::chrono::seconds(300);
    });
    schedule.Configure({.enabled = true, .hour = 8, .minute = 0}, At(14, 7, 0));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::chrono::seconds(600));  // up to ten minutes
    EXPECT_EQ(schedule.Due(), At(14, 8, 5));
    EXPECT_EQ(ScheduleTimeText(*schedule.Due()), "12-14 08:05");

    EXPECT_FALSE(schedule.ShouldStart(At(14, 8, 4), false));
    EXPECT_TRUE(schedule.ShouldStart(At(14, 8, 5), false));
    EXPECT_EQ(schedule.Due(), At(15, 8, 5));
    EXPECT_FALSE(schedule.ShouldStart(At(14, 8, 6), true));  // not twice

    // Still running when the next one is due: that one is skipped, the one after is planned.
    EXPECT_FALSE(schedule.ShouldStart(At(15, 8, 5), true));
    EXPECT_EQ(schedule.Due(), At(16, 8, 5));
    // Woken long after several slots: one run, then the next slot.
    EXPECT_TRUE(schedule.ShouldStart(At(19, 12, 0), false));
    EXPECT_EQ(schedule.Due(), At(20, 8, 5));
}

}  // namespace
}  // namespace jdrank
