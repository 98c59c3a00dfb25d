/*
 * Reports whether the system clock is kept in step, asking the time service over D-Bus first and
 * the kernel second. A read gets a named connection from connectWhenAnswering, then ask sends the
 * property request without waiting for it, so the answer arrives later from the event loop. A
 * failure at either stage leads to fromKernel, whose verdict may also be Unknown.
 */
#include "common/platform/clock_sync.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <sys/timex.h>

namespace tanvolet {

namespace {
const char* const kService = "org.freedesktop.timedate1";
const char* const kPath = "/org/freedesktop/timedate1";
} // namespace

KernelClockStatus readKernelClock()
{
    timex reading {};
    reading.modes = 0; // read only: needs no privilege
    const int result = adjtimex(&reading);
    return { result, reading.status };
}

// A result of -1 is tested first, since the status bits mean nothing after a failed call. After
// that either sign suffices: a result of 0 with STA_UNSYNC set still gives NotSynchronised.
ClockSyncState stateOfKernelClock(const KernelClockStatus& kernel)
{
    if (kernel.result == -1)
        return ClockSyncState::Unknown;
    if (kernel.result == TIME_ERROR || (kernel.status & STA_UNSYNC))
        return ClockSyncState::NotSynchronised;
    return ClockSyncState::Synchronised;
}

// The connection name carries this object's address, so two live objects never share a connection
// and the destructor closes only its own.
TimedatedClockSync::TimedatedClockSync(
    QString busAddress, std::function<KernelClockStatus()> kernel, int timeoutMs)
    : m_address(std::move(busAddress))
    , m_connectionName(QStringLiteral("tanvolet-clock-sync-%1").arg(reinterpret_cast<quintptr>(this)))
    , m_kernel(std::move(kernel))
    , m_timeoutMs(timeoutMs)
{ }

TimedatedClockSync::~TimedatedClockSync()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
}

ClockSyncState TimedatedClockSync::fromKernel() const
{
    return stateOfKernelClock(m_kernel());
}

void TimedatedClockSync::read(Answer answer)
{
    // A bus that went away (a restart of the bus daemon) is connected afresh on the next read, once it
    // answers at all: connecting to a hung one would stop the caller's thread.
    connectWhenAnswering(
        m_address, m_connectionName, m_timeoutMs, this, [this, answer = std::move(answer)](bool connected) {
            if (connected)
                ask(answer);
            else
                answer(fromKernel());
        });
}

void TimedatedClockSync::ask(Answer answer)
{
    QDBusConnection bus(m_connectionName);
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(kService),
        QString::fromLatin1(kPath), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(kService) << QStringLiteral("NTPSynchronized");
    // The watcher is a child of this object: if the object is destroyed while the request is out,
    // answer is never called.
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(get, m_timeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
        [this, answer = std::move(answer)](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            const QDBusPendingReply<QDBusVariant> reply = *call;
            const QVariant value = reply.isValid() ? reply.value().variant() : QVariant();
            // An error, a timeout and a value of another type all fail this one test, because an
            // invalid reply leaves an empty QVariant.
            if (value.typeId() != QMetaType::Bool) {
                answer(fromKernel());
                return;
            }
            answer(value.toBool() ? ClockSyncState::Synchronised : ClockSyncState::NotSynchronised);
        });
}

} // namespace tanvolet
