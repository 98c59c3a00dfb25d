#pragma once

#include "common/platform/clock_sync.h"

#include <vector>

namespace tanvolet::test {

// Answers what the test sets, at once or (held) when the test releases the waiting reads.
class FakeClockSyncSource final : public ClockSyncSource
{
public:
    ClockSyncState state = ClockSyncState::Synchronised;
    bool hold = false;
    int reads = 0;

    void read(Answer answer) override
    {
        ++reads;
        if (hold)
            m_waiting.push_back(std::move(answer));
        else
            answer(state);
    }
    // Answers every read that waits, with the state set now.
    void release()
    {
        std::vector<Answer> waiting;
        waiting.swap(m_waiting);
        for (const Answer& answer : waiting)
            answer(state);
    }

private:
    std::vector<Answer> m_waiting;
};

} // namespace tanvolet::test
