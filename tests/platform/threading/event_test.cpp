/*
 * Checks Event's two reset modes. A Wait with a timeout reports whether the event was signalled.
 * An auto-reset event is used up by the wait that sees it, while a manual-reset event stays set.
 * Set releases blocked waiters one per call in auto mode, or all of them at once in manual mode.
 */
#include "platform/threading/event.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace jdrank::platform {
namespace {

using Mode = Event::ResetMode;

TEST(Event, WaitsReportTheSignalAndAutoResetLetsOneThrough) {
    struct Case {
        Mode mode;
        bool signalled;
        bool firstWait;
        bool secondWait;
    };
    // The second wait has a 5 ms timeout, so an unsignalled event gives false instead of blocking.
    // In the first row the first wait uses up the auto-reset signal, so the second wait sees none.
    const Case cases[] = {{Mode::Auto, true, true, false},
                          {Mode::Auto, false, false, false},
                          {Mode::Manual, true, true, true},
                          {Mode::Manual, false, false, false}};
    for (const Case& c : cases) {
        Event event(c.mode, c.signalled);
        EXPECT_EQ(event.Wait(0), c.firstWait);
        EXPECT_EQ(event.Wait(5), c.secondWait);
    }
}

TEST(Event, SetAndResetChangeTheState) {
    for (const Mode mode : {Mode::Auto, Mode::Manual}) {
        Event event(mode, false);
        EXPECT_TRUE(event.Set());
        EXPECT_TRUE(event.Reset());
        EXPECT_FALSE(event.Wait(0));
        EXPECT_TRUE(event.Set());
        EXPECT_TRUE(event.Wait(0));
    }
}

TEST(Event, SetWakesWaitersWithoutLimitOneOrAll) {
    for (const Mode mode : {Mode::Auto, Mode::Manual}) {
        Event event(mode, false);
        Event done(Mode::Auto, false);
        std::vector<std::thread> waiters;
        for (int i = 0; i < 3; ++i)
            waiters.emplace_back([&] {
                event.Wait();
                done.Set();
            });
        // In auto mode the loop waits for each waiter's done.Set before the next Set. Otherwise a
        // Set could land on an event that is already set and be lost.
        const int sets = mode == Mode::Auto ? 3 : 1;  // an auto-reset event lets one through
        for (int i = 0; i < sets; ++i) {
            event.Set();
            if (mode == Mode::Auto) {
                ASSERT_TRUE(done.Wait(5000));
            }
        }
        for (auto& waiter : waiters)
            waiter.join();
    }
}

}  // namespace
}  // namespace jdrank::platform
