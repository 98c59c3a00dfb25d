/*
 * Runs the kapamat program as a child process on a private message bus and checks how often it
 * asks logind to power off, what it prints and how long it takes. Each test starts the bus first,
 * then a mock logind where one is wanted, hands the bus address over in the environment, and
 * counts the requests in the mock's log at the end.
 */
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/private_system_bus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

using tanvolet::test::PrivateSystemBus;

struct KapamatRun
{
    // Stays -1 when the program crashes or does not finish in time, so neither can pass for the
    // expected exit code 0.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    qint64 ms = 0;
};

KapamatRun runKapamat(const QString& busAddress, const QStringList& settings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Leads the child to the private bus. Without it the request would go to the machine's own
    // logind and could switch the machine off.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress);
    // A setting is NAME=value, split at the first equals sign, so the value may contain further
    // ones.
    for (const QString& setting : settings)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess kapamat;
    kapamat.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    kapamat.start(QStringLiteral(KAPAMAT_BINARY), {});
    KapamatRun run;
    // A hung child is killed and then waited for, so that it does not outlive the test.
    if (!kapamat.waitForFinished(60000)) {
        kapamat.kill();
        kapamat.waitForFinished();
        return run;
    }
    run.ms = clock.elapsed();
    run.exitCode = kapamat.exitStatus() == QProcess::NormalExit ? kapamat.exitCode() : -1;
    run.out = kapamat.readAllStandardOutput();
    run.err = kapamat.readAllStandardError();
    return run;
}

// The argument is part of the text counted, so a PowerOff call with True would not be included.
int powerOffCalls(const QString& mockLog)
{
    return int(tanvolet::test::readFile(mockLog).count("PowerOff False"));
}

} // namespace

TEST(kapamat, AsksLogindOnceToPowerOffAndSaysNothing)
{
    PrivateSystemBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    ASSERT_TRUE(bus.startLogind(QStringLiteral("logind")));
    const KapamatRun run = runKapamat(bus.address(), {});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, QByteArray());
    EXPECT_EQ(run.err, QByteArray());
    EXPECT_EQ(powerOffCalls(bus.mockLog()), 1);
}

TEST(kapamat, RepeatsARefusedRequestAndGivesUpWithinItsBound)
{
    const QString dir = QStringLiteral(POWEROFF_TEST_DIR);
    const struct
    {
        const char* what;
        QString logind; // empty: nothing on the bus answers for logind
        int minCalls;
        int maxCalls;
        const char* reason;
    } cases[] = {
        // Every 200 ms over 1.5 s: about eight requests.
        { "logind refuses", dir + "/refusing_logind.py", 4, 9, "org.freedesktop.DBus.Error.AccessDenied" },
        // A request that is never answered is given up with the bound, not after the bus's own 25 s.
        { "logind never answers", dir + "/silent_logind.py", 1, 1, "" },
        { "no logind", {}, 0, 0, "org.freedesktop.DBus.Error.ServiceUnknown" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrivateSystemBus bus;
        ASSERT_FALSE(bus.address().isEmpty());
        if (!c.logind.isEmpty()) {
            ASSERT_TRUE(bus.startLogind(c.logind));
        }
        const KapamatRun run
            = runKapamat(bus.address(), { "KAPAMAT_RETRY_MS=200", "KAPAMAT_GIVE_UP_MS=1500" });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, QByteArray());
        // The bound is 1500 ms. The lower limit shows that the program keeps trying instead of
        // leaving at the first error, and the upper one leaves room for starting the process. The
        // message gives whole seconds, so 1.5 s reads as 1 s.
        EXPECT_GE(run.ms, 1300);
        EXPECT_LE(run.ms, 4000);
        EXPECT_TRUE(run.err.contains(c.reason)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("kapamat: gave up after 1 s")) << run.err.toStdString();
        // The mock is stopped before its log is counted, so no request can be added afterwards.
        bus.stopMock();
        const int calls = powerOffCalls(bus.mockLog());
        EXPECT_GE(calls, c.minCalls);
        EXPECT_LE(calls, c.maxCalls);
    }
}
