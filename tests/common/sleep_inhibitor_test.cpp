#include "common/platform/manual_clock.h"
#include "common/platform/sleep_inhibitor.h"
#include "tests/support/fakes.h"
#include "tests/support/private_system_bus.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

// The lock against sleep and idle is held from take() to release() (the login manager lists it only in
// between), and the desktop's screen saver is asked to stay off and allowed again with the same cookie.
TEST(SleepInhibitor, HoldsTheSleepLockAndTheScreenSaverUntilReleased)
{
    PrivateSystemBus system;
    PrivateSystemBus session;
    ASSERT_TRUE(system.startLogind("logind"));
    ASSERT_TRUE(session.startTemplate(SCREENSAVER_TEMPLATE, "org.freedesktop.ScreenSaver"));
    ManualClock clock(QDateTime(QDate(2026, 9, 14), QTime(8, 0)));
    MemoryEventLog log(clock);
    {
        SleepInhibitor inhibitor(log, system.address(), session.address());
        EXPECT_TRUE(system.inhibitors().isEmpty());
        inhibitor.take();
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return inhibitor.holdsSleepLock() && inhibitor.holdsScreenSaver(); }));
        EXPECT_EQ(system.inhibitors(),
            QStringList(
                "sleep:idle Tanvolet Okul zilleri çalabilsin diye zil programı bilgisayarı uyanık tutuyor. "
                "block"));
        EXPECT_TRUE(readFile(session.mockLog()).contains("Inhibit \"Tanvolet\""))
            << readFile(session.mockLog()).toStdString();

        inhibitor.release();
        EXPECT_FALSE(inhibitor.holdsSleepLock());
        EXPECT_FALSE(inhibitor.holdsScreenSaver());
        EXPECT_TRUE(QTest::qWaitFor([&] { return system.inhibitors().isEmpty(); }));
        EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(session.mockLog()).contains("UnInhibit 1"); }))
            << readFile(session.mockLog()).toStdString();

        // Taken again; the end of the object gives it back as well.
        inhibitor.take();
        EXPECT_TRUE(QTest::qWaitFor([&] { return inhibitor.holdsSleepLock(); }));
        EXPECT_EQ(system.inhibitors().size(), 1);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return system.inhibitors().isEmpty(); }));
    EXPECT_EQ(log.lines.filter("sleep lock taken").size(), 2);
    EXPECT_EQ(log.lines.filter("sleep lock released").size(), 2);
    EXPECT_TRUE(log.contains("screen saver asked to stay off"));
    EXPECT_TRUE(log.contains("screen saver allowed again"));
}

// Without a login manager or a screen saver the program runs as before and the log says what is missing.
TEST(SleepInhibitor, WhatCannotBeAskedIsLoggedAndNothingIsHeld)
{
    PrivateSystemBus emptyBus; // a bus on which nobody answers
    DeafBus deaf; // a socket on which not even a bus answers
    ASSERT_TRUE(deaf.listening());
    const struct
    {
        const char* what;
        QString systemBus;
        QString sessionBus;
        const char* sleepLine;
        const char* screenSaverLine;
    } cases[] = {
        { "no buses", "unix:path=/nonexistent", "unix:path=/nonexistent",
            "sleep lock not taken: no system bus", "screen saver not asked: no session bus" },
        { "buses without the services", emptyBus.address(), emptyBus.address(),
            "sleep lock not taken: ", "screen saver not asked: none answers on the session bus" },
        { "bus sockets that never answer", deaf.address(), deaf.address(),
            "sleep lock not taken: no system bus", "screen saver not asked: no session bus" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ManualClock clock(QDateTime(QDate(2026, 9, 14), QTime(8, 0)));
        MemoryEventLog log(clock);
        SleepInhibitor inhibitor(log, c.systemBus, c.sessionBus, 300);
        QElapsedTimer taking;
        taking.start();
        inhibitor.take();
        // The start of the program goes on meanwhile.
        EXPECT_LT(taking.elapsed(), 300);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return log.contains(c.sleepLine) && log.contains(c.screenSaverLine);
        })) << log.lines.join('\n').toStdString();
        EXPECT_FALSE(inhibitor.holdsSleepLock());
        EXPECT_FALSE(inhibitor.holdsScreenSaver());
        inhibitor.release();
        EXPECT_FALSE(log.contains("released"));
        EXPECT_FALSE(log.contains("allowed again"));
    }
}
