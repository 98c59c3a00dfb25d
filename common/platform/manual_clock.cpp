/*
 * Keeps a millisecond line that moves only when a caller advances it, and derives the wall time
 * from it by an offset. Timers enter the clock's list when built and leave it when destroyed. The
 * clock picks the earliest due one, moves the line there and emits its timeout() directly, inside
 * the advancing call.
 */
#include "common/platform/manual_clock.h"

namespace tanvolet {

ManualClock::ManualClock(const QDateTime& start)
    : m_wallAtZero(start)
{ }

ManualClock::~ManualClock()
{
    // Timers may outlive the clock: with the pointer cleared, their destructor and start() leave
    // it alone.
    for (ManualTimer* timer : std::as_const(m_timers))
        timer->m_clock = nullptr;
}

QDateTime ManualClock::now() const
{
    return m_wallAtZero.addMSecs(m_monotonic);
}

std::unique_ptr<Timer> ManualClock::createTimer()
{
    return std::make_unique<ManualTimer>(this);
}

void ManualClock::registerTimer(ManualTimer* timer)
{
    m_timers.append(timer);
}

void ManualClock::unregisterTimer(ManualTimer* timer)
{
    m_timers.removeOne(timer);
}

ManualTimer* ManualClock::nextDue(qint64 until) const
{
    ManualTimer* best = nullptr;
    for (ManualTimer* timer : m_timers) {
        if (!timer->m_active || timer->m_due > until)
            continue;
        // Timers due at the same moment fire in the order they were started or last re-armed.
        if (!best || timer->m_due < best->m_due
            || (timer->m_due == best->m_due && timer->m_order < best->m_order))
            best = timer;
    }
    return best;
}

void ManualClock::moveTo(qint64 monotonic)
{
    m_monotonic = monotonic;
}

qint64 ManualClock::msToNextTimer() const
{
    const ManualTimer* next = nextDue(std::numeric_limits<qint64>::max());
    return next ? std::max<qint64>(0, next->m_due - m_monotonic) : -1;
}

qint64 ManualClock::advanceToNextTimer(qint64 limitMs)
{
    const qint64 start = m_monotonic;
    ManualTimer* timer = nextDue(start + limitMs);
    if (!timer) {
        moveTo(start + limitMs);
        return limitMs;
    }
    moveTo(std::max(start, timer->m_due));
    if (timer->m_singleShot) {
        timer->m_active = false;
    } else {
        // At least 1 ms ahead, or a repeating timer with interval 0 would stay due and advance()
        // would never end. Re-armed before timeout() goes out, so a handler's stop() or start()
        // stands.
        timer->m_due = m_monotonic + std::max(1, timer->m_interval);
        timer->m_order = ++m_sequence;
    }
    Q_EMIT timer->timeout();
    return m_monotonic - start;
}

void ManualClock::advance(qint64 ms)
{
    // A repeating 400 ms timer started at 0 fires at 400 and 800 during advance(1000); the line
    // then moves on to 1000.
    const qint64 target = m_monotonic + ms;
    while (m_monotonic < target || nextDue(target)) {
        if (!nextDue(target)) {
            moveTo(target);
            break;
        }
        advanceToNextTimer(target - m_monotonic);
    }
}

void ManualClock::setWallTime(const QDateTime& wall)
{
    m_wallAtZero = wall.addMSecs(-m_monotonic);
}

ManualTimer::ManualTimer(ManualClock* clock)
    : m_clock(clock)
{
    m_clock->registerTimer(this);
}

ManualTimer::~ManualTimer()
{
    if (m_clock)
        m_clock->unregisterTimer(this);
}

void ManualTimer::setInterval(int ms)
{
    m_interval = std::max(0, ms);
    if (m_active && m_clock)
        m_due = m_clock->m_monotonic + m_interval;
}

void ManualTimer::start()
{
    if (!m_clock)
        return;
    m_active = true;
    m_due = m_clock->m_monotonic + m_interval;
    m_order = ++m_clock->m_sequence;
}

} // namespace tanvolet
