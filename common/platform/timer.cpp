#include "common/platform/timer.h"

namespace tanvolet {

QtTimer::QtTimer()
{
    // Bells are due on the second; the coarse default may be up to 5 % late.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &Timer::timeout);
}

} // namespace tanvolet
