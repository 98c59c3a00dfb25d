#pragma once

#include "common/platform/bus_probe.h"

#include <QObject>
#include <QString>
#include <functional>

namespace tanvolet {

enum class ClockSyncState { Synchronised, NotSynchronised, Unknown };

// Whether the system clock is kept in step with a time server. A bell program is only as punctual as the
// clock it reads, and a drifting clock is what schools complain about most.
class ClockSyncSource
{
public:
    using Answer = std::function<void(ClockSyncState)>;
    virtual ~ClockSyncSource() = default;
    // Asks; answer is called once, possibly later from the event loop, never blocking the caller for long.
    virtual void read(Answer answer) = 0;
};

// The kernel's own view (adjtimex without changes): what was returned and the status bits.
struct KernelClockStatus
{
    int result = -1;
    int status = 0;
};
KernelClockStatus readKernelClock();
ClockSyncState stateOfKernelClock(const KernelClockStatus& kernel);

// Asks systemd's time service (org.freedesktop.timedate1, property NTPSynchronized) on the system bus; when
// it cannot be asked (no bus, no service, no answer in time), the kernel's clock status answers instead.
class TimedatedClockSync final : public QObject, public ClockSyncSource
{
    Q_OBJECT
public:
    explicit TimedatedClockSync(QString busAddress = systemBusAddress(),
        std::function<KernelClockStatus()> kernel = readKernelClock, int timeoutMs = 5000);
    ~TimedatedClockSync() override;

    void read(Answer answer) override;

private:
    void ask(Answer answer);
    ClockSyncState fromKernel() const;

    QString m_address;
    QString m_connectionName;
    std::function<KernelClockStatus()> m_kernel;
    int m_timeoutMs;
};

} // namespace tanvolet
