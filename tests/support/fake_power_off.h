#pragma once

#include "common/platform/power_off.h"

namespace tanvolet::test {

// Counts the starts of the power-off program; a copy runs until the test ends it.
class FakePowerOffLauncher final : public PowerOffLauncher
{
public:
    int starts = 0;
    int stops = 0;
    bool copyRunning = false;
    QString failure; // not empty: every start fails with this reason

    bool running() const override { return copyRunning; }
    bool start(QString* error) override
    {
        if (!failure.isEmpty()) {
            *error = failure;
            return false;
        }
        ++starts;
        copyRunning = true;
        return true;
    }
    void stop() override
    {
        if (copyRunning)
            ++stops;
        copyRunning = false;
    }
};

} // namespace tanvolet::test
