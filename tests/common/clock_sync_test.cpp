/*
 * Checks where the clock's synchronisation state comes from: the time service on the bus when it
 * answers, the kernel's clock status when it does not. The tests hand TimedatedClockSync a bus
 * address and a scripted kernel function, then read through a helper that turns the callback into
 * a value. The count of kernel reads shows which side gave the answer. The last test needs no bus
 * and checks the rule that turns a kernel status into a state.
 */
#include "common/platform/clock_sync.h"
#include "tests/support/private_system_bus.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>
#include <optional>
#include <sys/timex.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// Reads once and waits for the answer; answeredDuringRead says whether read() itself gave it.
struct Reading
{
    std::optional<ClockSyncState> state;
    // Stays false when no answer comes at all, so it means something only together with a filled
    // state.
    bool answeredDuringRead = false;
};
Reading readOnce(ClockSyncSource& source)
{
    Reading reading;
    bool inRead = true;
    source.read([&](ClockSyncState state) {
        reading.state = state;
        reading.answeredDuringRead = inRead;
    });
    // Cleared as soon as read() returns: a callback run inside read() has seen true, one delivered
    // by the event loop during the wait below sees false.
    inRead = false;
    // Not answering at all leaves state empty, which the callers' checks report.
    (void)QTest::qWaitFor([&] { return reading.state.has_value(); }, 10000);
    return reading;
}

// A kernel reading that the test chooses, counting how often it was asked.
struct ScriptedKernel
{
    KernelClockStatus status { TIME_OK, 0 };
    int reads = 0;
    // The returned function points to this object, so the object must outlive the source that
    // holds it. A status changed later is seen by the next read.
    std::function<KernelClockStatus()> function()
    {
        return [this] {
            ++reads;
            return status;
        };
    }
};

bool setNtpSynchronized(PrivateSystemBus& bus, bool value)
{
    QDBusMessage set = QDBusMessage::createMethodCall(
        "org.freedesktop.timedate1", "/org/freedesktop/timedate1", "org.freedesktop.DBus.Properties", "Set");
    // Properties.Set takes its value as a D-Bus variant, hence the QDBusVariant inside the
    // QVariant; a bare bool would change the call's signature.
    set << QString("org.freedesktop.timedate1") << QString("NTPSynchronized")
        << QVariant::fromValue(QDBusVariant(value));
    return bus.connection().call(set).type() == QDBusMessage::ReplyMessage;
}

} // namespace

TEST(TimedatedClockSync, ReadsNtpSynchronizedOfTheTimeServiceAtEveryRead)
{
    PrivateSystemBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    ASSERT_TRUE(bus.startTimedated());
    ScriptedKernel kernel;
    kernel.status = { TIME_ERROR, STA_UNSYNC }; // would say the opposite of the service's "yes"
    TimedatedClockSync source(bus.address(), kernel.function());

    // Going to false and back to true catches a source that keeps its first answer.
    for (const bool synchronised : { true, false, true }) {
        SCOPED_TRACE(synchronised);
        ASSERT_TRUE(setNtpSynchronized(bus, synchronised));
        const Reading reading = readOnce(source);
        EXPECT_EQ(
            reading.state, synchronised ? ClockSyncState::Synchronised : ClockSyncState::NotSynchronised);
        // The answer travels over the bus: the caller's thread went on meanwhile.
        EXPECT_FALSE(reading.answeredDuringRead);
    }
    // For the false round the kernel would have said the same as the service, so only this count
    // shows that it was not asked.
    EXPECT_EQ(kernel.reads, 0);
}

TEST(TimedatedClockSync, WithoutTheTimeServiceTheKernelClockStatusAnswers)
{
    PrivateSystemBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    DeafBus deaf;
    ASSERT_TRUE(deaf.listening());
    const struct
    {
        const char* name;
        QString address;
        bool needsSilentOwner;
    } buses[] = {
        { "no bus at all", "unix:path=/nonexistent", false },
        { "a bus socket that accepts and never answers", deaf.address(), false },
        { "a bus without the time service", bus.address(), false },
        { "a time service that does not answer", bus.address(), true },
    };
    // The expected state depends on the kernel row alone, whichever bus is tried. A result of -1
    // is a failed kernel call, which must not pass for either answer.
    const struct
    {
        KernelClockStatus kernel;
        ClockSyncState expected;
    } kernels[] = {
        { { TIME_OK, 0 }, ClockSyncState::Synchronised },
        { { TIME_ERROR, STA_UNSYNC }, ClockSyncState::NotSynchronised },
        { { -1, 0 }, ClockSyncState::Unknown },
    };
    for (const auto& b : buses) {
        // A process that owns the service's name and never answers: the read gives up after its timeout.
        QProcess silent;
        if (b.needsSilentOwner) {
            silent.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            silent.start("/usr/bin/python3",
                { "-c",
                    "import dbus, sys, time\n"
                    "b = dbus.bus.BusConnection(sys.argv[1])\n"
                    "b.request_name('org.freedesktop.timedate1')\n"
                    "print('owned', flush=True)\n"
                    "time.sleep(60)\n",
                    bus.address() });
            // The script prints only once it has asked for the name, and flushes because its
            // output is a pipe. Without this wait a read could find the name still free and merely
            // repeat the case before.
            ASSERT_TRUE(QTest::qWaitFor([&] { return silent.canReadLine(); }, 10000));
        }
        for (const auto& k : kernels) {
            SCOPED_TRACE(b.name);
            ScriptedKernel kernel;
            kernel.status = k.kernel;
            TimedatedClockSync source(b.address, kernel.function(), 300);
            const Reading reading = readOnce(source);
            EXPECT_EQ(reading.state, k.expected);
            // Only the deaf socket is held to answering after read() has returned; the other buses
            // may fail at once and answer inside it.
            EXPECT_FALSE(reading.answeredDuringRead && b.address == deaf.address());
            EXPECT_EQ(kernel.reads, 1);
        }
        silent.kill();
        silent.waitForFinished();
    }
}

TEST(KernelClock, UnsyncBitOrTimeErrorMeansNotSynchronised)
{
    // The third and fourth rows each carry one sign of trouble: STA_UNSYNC beside another bit with
    // TIME_OK, then TIME_ERROR with no bit set. Either is enough alone.
    const struct
    {
        KernelClockStatus kernel;
        ClockSyncState expected;
    } cases[] = {
        { { TIME_OK, STA_PLL }, ClockSyncState::Synchronised },
        { { TIME_INS, 0 }, ClockSyncState::Synchronised }, // a leap second announced is still in step
        { { TIME_OK, STA_PLL | STA_UNSYNC }, ClockSyncState::NotSynchronised },
        { { TIME_ERROR, 0 }, ClockSyncState::NotSynchronised },
        { { -1, 0 }, ClockSyncState::Unknown },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kernel.result << " " << c.kernel.status);
        EXPECT_EQ(stateOfKernelClock(c.kernel), c.expected);
    }
    // Reading without changing anything needs no privilege.
    EXPECT_NE(readKernelClock().result, -1);
}
