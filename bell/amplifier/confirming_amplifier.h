#pragma once

#include "bell/amplifier/amplifier.h"

#include <memory>

namespace tanvolet {

class EventLog;
class Timer;
class TimerFactory;
struct MainState;

// A board that confirms every request 200 ms after it was sent, then waits the settling time after "on".
// Stands in for the relay board where none is attached (tests, rehearsals).
class ConfirmingAmplifier final : public Amplifier
{
public:
    ConfirmingAmplifier(MainState& state, TimerFactory& timers, EventLog& log);
    ~ConfirmingAmplifier() override;

    void AnfiAc() override { request(true); }
    void AnfiKapat() override { request(false); }
    void AnfiyiAcDugmesi() override;
    void AnfiyiKapatDugmesi() override;
    void closeLink() override { }

    bool requested() const { return m_requested; }

private:
    void request(bool on);
    void confirm();

    MainState& m_state;
    EventLog& m_log;
    std::unique_ptr<Timer> m_reply;
    std::unique_ptr<Timer> m_settle;
    bool m_requested = false;
};

// Seconds of the settling wait for a list index of cmbAmfiBekleme ("0" to "10", "15" ... "50").
int amplifierSettleSeconds(int index);

} // namespace tanvolet
