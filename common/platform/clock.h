#pragma once

#include <QDateTime>

namespace tanvolet {

// The wall clock as the logic sees it. Logic never reads the system clock directly, so a whole
// school day can run in a test on a manual clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
};

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

} // namespace tanvolet
