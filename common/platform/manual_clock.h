#pragma once

#include "common/platform/clock.h"
#include "common/platform/timer.h"

#include <QList>

namespace tanvolet {

class ManualTimer;

// A clock and timer source that only moves when told to. Timers run on a monotonic time line, like
// QTimer: advance() moves both that line and the wall clock and fires due timers in time order;
// setWallTime() only moves the wall clock (the clock was set, or the machine was suspended), just as a
// real clock change leaves running timers alone.
class ManualClock final : public Clock, public TimerFactory
{
public:
    explicit ManualClock(const QDateTime& start);
    ~ManualClock() override;

    QDateTime now() const override;
    std::unique_ptr<Timer> createTimer() override;

    void advance(qint64 ms);
    // Advances to the next due timer (at most up to limitMs) and fires it; returns the time moved.
    qint64 advanceToNextTimer(qint64 limitMs);
    void setWallTime(const QDateTime& wall);
    qint64 monotonicMs() const { return m_monotonic; }
    // Milliseconds until the earliest active timer fires, or -1 when none is active.
    qint64 msToNextTimer() const;

private:
    friend class ManualTimer;
    void registerTimer(ManualTimer* timer);
    void unregisterTimer(ManualTimer* timer);
    ManualTimer* nextDue(qint64 until) const;
    void moveTo(qint64 monotonic);

    QDateTime m_wallAtZero;
    qint64 m_monotonic = 0;
    quint64 m_sequence = 0;
    QList<ManualTimer*> m_timers;
};

class ManualTimer final : public Timer
{
    Q_OBJECT
public:
    explicit ManualTimer(ManualClock* clock);
    ~ManualTimer() override;

    void setInterval(int ms) override;
    int interval() const override { return m_interval; }
    void setSingleShot(bool singleShot) override { m_singleShot = singleShot; }
    bool isSingleShot() const override { return m_singleShot; }
    void start() override;
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

private:
    friend class ManualClock;
    ManualClock* m_clock;
    int m_interval = 0;
    bool m_singleShot = false;
    bool m_active = false;
    qint64 m_due = 0;
    quint64 m_order = 0;
};

} // namespace tanvolet
