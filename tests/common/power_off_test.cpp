/*
 * Checks the launcher of the power-off program with small shell scripts in that program's place.
 * The program runs as a process of its own and its end is noticed later, through the event loop;
 * QTest::qWaitFor keeps that loop running, which is why running() and the log are polled. The
 * three parts share one log.
 */
#include "common/platform/manual_clock.h"
#include "common/platform/power_off.h"
#include "tests/support/fakes.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// A stand-in for kapamat: a script that says one line and then waits or ends.
QString writeProgram(const QTemporaryDir& dir, const QByteArray& body)
{
    const QString path = dir.filePath("kapamat");
    writeFile(path, "#!/bin/sh\n" + body);
    // A newly written file is not executable; without this the launcher could not start the
    // script.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

TEST(ProgramPowerOffLauncher, StartsTheProgramLogsHowItEndedAndStopsACopyStillAsking)
{
    QTemporaryDir dir;
    ManualClock clock { QDateTime(QDate(2026, 12, 16), QTime(17, 30)) };
    MemoryEventLog log { clock };
    {
        SCOPED_TRACE("a copy that gives up by itself");
        // The message goes to stderr, and the expected log line joins it with the exit code.
        ProgramPowerOffLauncher launcher(writeProgram(dir, "echo 'kapamat: gave up' >&2\nexit 0\n"), log);
        QString error;
        ASSERT_TRUE(launcher.start(&error)) << error.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !launcher.running(); }, 5000));
        EXPECT_TRUE(log.contains("power-off program ended (exit code 0): kapamat: gave up"));
    }
    {
        SCOPED_TRACE("a copy still asking when the user keeps the computer on");
        // Cleared because the log is compared as a whole below.
        log.lines.clear();
        // exec puts sleep in the shell's place, so stopping the process leaves no child behind. 30
        // seconds outlast both waits of 5, so the process cannot end by itself in the meantime.
        ProgramPowerOffLauncher launcher(writeProgram(dir, "exec sleep 30\n"), log);
        ASSERT_TRUE(launcher.start(nullptr));
        EXPECT_TRUE(launcher.running());
        launcher.stop();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !launcher.running(); }, 5000));
        // The log line is waited for separately, as it need not be there the moment running()
        // turns false.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !log.lines.isEmpty(); }, 5000));
        // Ended on purpose: the log never calls that a crash.
        EXPECT_EQ(log.lines, QStringList { "power-off program stopped before it ended" });
    }
    {
        SCOPED_TRACE("no program");
        ProgramPowerOffLauncher launcher(dir.filePath("yok"), log);
        QString error;
        EXPECT_FALSE(launcher.start(&error));
        EXPECT_TRUE(error.contains("missing or not executable")) << error.toStdString();
        EXPECT_FALSE(launcher.running());
    }
}
