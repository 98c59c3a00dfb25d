/*
 * Polls a clock source on a repeating timer and reports only changes in its answer. start and each
 * timeout lead to readNow, which asks the source; the answer arrives in onAnswer, which logs it
 * and emits the signal. m_reading is set between the two, so one request is open at a time.
 */
#include "bell/engine/clock_sync_watcher.h"

#include "common/platform/event_log.h"
#include "common/platform/timer.h"

#include <QPointer>

namespace tanvolet {

namespace {
QString logWord(ClockSyncState state)
{
    switch (state) {
    case ClockSyncState::Synchronised:
        return QStringLiteral("yes");
    case ClockSyncState::NotSynchronised:
        return QStringLiteral("no");
    case ClockSyncState::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}
} // namespace

ClockSyncWatcher::ClockSyncWatcher(ClockSyncSource& source, TimerFactory& timers, EventLog& log)
    : m_source(source)
    , m_log(log)
    , m_timer(timers.createTimer())
{
    m_timer->setInterval(kIntervalMs);
    m_timer->setSingleShot(false);
    connect(m_timer.get(), &Timer::timeout, this, &ClockSyncWatcher::readNow);
}

ClockSyncWatcher::~ClockSyncWatcher() = default;

void ClockSyncWatcher::start()
{
    // A second start neither restarts the hour nor reads again.
    if (m_timer->isActive())
        return;
    m_timer->start();
    readNow();
}

void ClockSyncWatcher::readNow()
{
    if (m_reading)
        return;
    // Set before the call: if the source answered inside read(), setting it afterwards would block
    // all later reads.
    m_reading = true;
    // The answer may come after this watcher is gone (the source outlives it).
    QPointer<ClockSyncWatcher> self(this);
    m_source.read([self](ClockSyncState state) {
        if (self)
            self->onAnswer(state);
    });
}

void ClockSyncWatcher::onAnswer(ClockSyncState state)
{
    m_reading = false;
    // An empty m_state equals no answer, so the first one is reported even when it is Unknown.
    if (m_state == state)
        return;
    m_state = state;
    m_log.write(QStringLiteral("clock synchronised: %1").arg(logWord(state)));
    Q_EMIT stateChanged(state);
}

} // namespace tanvolet
