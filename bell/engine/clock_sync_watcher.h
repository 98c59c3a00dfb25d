#pragma once

#include "common/platform/clock_sync.h"

#include <QObject>
#include <memory>
#include <optional>

namespace tanvolet {

class EventLog;
class Timer;
class TimerFactory;

// Reads whether the system clock is synchronised at the start and every hour after; a change is told and
// written to the event log once ("clock synchronised: yes", "no" or "unknown").
class ClockSyncWatcher : public QObject
{
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 60 * 60 * 1000;

    ClockSyncWatcher(ClockSyncSource& source, TimerFactory& timers, EventLog& log);
    ~ClockSyncWatcher() override;

    // The first read now, then every hour.
    void start();
    // The last answer; none before the first.
    std::optional<ClockSyncState> state() const { return m_state; }

Q_SIGNALS:
    void stateChanged(ClockSyncState state);

private:
    void readNow();
    void onAnswer(ClockSyncState state);

    ClockSyncSource& m_source;
    EventLog& m_log;
    std::unique_ptr<Timer> m_timer;
    std::optional<ClockSyncState> m_state;
    // A read still waits for its answer: the next hour does not ask twice.
    bool m_reading = false;
};

} // namespace tanvolet
