/*
 * Checks a clock that a test moves by hand, so timers fire without real waiting. createTimer ties
 * a timer to its clock; advance moves the time on and fires the due timers inside the call, while
 * setWallTime changes what now returns and leaves the timers alone.
 */
#include "common/platform/manual_clock.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace tanvolet;

namespace {
const QDateTime kStart(QDate(2026, 9, 14), QTime(8, 0, 0));
}

TEST(ManualClock, FiresDueTimersInTimeOrderWithTheClockAtTheirDueTime)
{
    ManualClock clock(kStart);
    auto tick = clock.createTimer();
    auto once = clock.createTimer();
    QStringList fired;
    QObject::connect(tick.get(), &Timer::timeout, [&] { fired << "tick " + clock.now().toString("ss.zzz"); });
    QObject::connect(once.get(), &Timer::timeout, [&] { fired << "once " + clock.now().toString("ss.zzz"); });
    tick->start(5000);
    once->setSingleShot(true);
    once->start(7500);

    // The repeating timer is due at 5, 10 and 15 s and the single shot at 7.5 s, so one call gives
    // four firings. The handlers record now() because it must show each due time, not the 16 s at
    // which the call ends.
    clock.advance(16000);

    EXPECT_EQ(fired, (QStringList { "tick 05.000", "once 07.500", "tick 10.000", "tick 15.000" }));
    EXPECT_FALSE(once->isActive());
    EXPECT_TRUE(tick->isActive());
    EXPECT_EQ(clock.now(), kStart.addMSecs(16000));
}

TEST(ManualClock, TimerStartedOrStoppedInsideAHandlerIsHonoured)
{
    ManualClock clock(kStart);
    auto first = clock.createTimer();
    auto second = clock.createTimer();
    int secondFired = 0;
    first->setSingleShot(true);
    second->setSingleShot(true);
    QObject::connect(first.get(), &Timer::timeout, [&] { second->start(200); });
    QObject::connect(second.get(), &Timer::timeout, [&] { ++secondFired; });
    first->start(500);

    // first fires at 500 and starts second for 200 ms from that moment, so second is due at 700:
    // not yet at 650, but 50 ms later. Counted from the end of this call it would be due only at
    // 850.
    clock.advance(650);
    EXPECT_EQ(secondFired, 0);
    clock.advance(50);
    EXPECT_EQ(secondFired, 1);

    second->start(100);
    second->stop();
    clock.advance(1000);
    EXPECT_EQ(secondFired, 1);
}

TEST(ManualClock, SettingTheWallClockMovesNowButNotTheTimers)
{
    ManualClock clock(kStart);
    auto timer = clock.createTimer();
    int fired = 0;
    QObject::connect(timer.get(), &Timer::timeout, [&] { ++fired; });
    timer->setSingleShot(true);
    timer->start(5000);

    clock.setWallTime(kStart.addSecs(3600));
    EXPECT_EQ(clock.now(), kStart.addSecs(3600));
    EXPECT_EQ(fired, 0);
    // The wall clock has jumped an hour past the due time, yet the timer still has its full 5000
    // ms to go.
    EXPECT_EQ(clock.msToNextTimer(), 5000);

    clock.advance(5000);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(clock.now(), kStart.addSecs(3605));
}

TEST(ManualClock, DestroyedTimerNeverFires)
{
    ManualClock clock(kStart);
    int fired = 0;
    {
        auto timer = clock.createTimer();
        QObject::connect(timer.get(), &Timer::timeout, [&] { ++fired; });
        timer->start(100);
    }
    clock.advance(1000);
    EXPECT_EQ(fired, 0);
    // -1 means that no timer is waiting.
    EXPECT_EQ(clock.msToNextTimer(), -1);
}
