#pragma once

#include "bell/amplifier/relay_link.h"

#include <memory>

namespace tanvolet {

class Timer;
class TimerFactory;

// A relay board in software, for rehearsals and tests: it answers every command at once, or late (300 ms,
// after the confirmation read), or wrongly (the opposite state), or never.
class SimulatedBoard final : public RelayLink
{
public:
    enum class Behaviour { Prompt, Late, Wrong, Never };

    SimulatedBoard(TimerFactory& timers, Behaviour behaviour = Behaviour::Prompt);
    ~SimulatedBoard() override;

    bool prepare(int, QString*) override { return true; }
    bool send(bool on) override;
    QString reply() override;
    void close() override { }

    void setBehaviour(Behaviour behaviour) { m_behaviour = behaviour; }
    // The commands received, "2" and "6", in order.
    const QString& received() const { return m_received; }

private:
    Behaviour m_behaviour;
    std::unique_ptr<Timer> m_late;
    QString m_buffer;
    QString m_lateAnswer;
    QString m_received;
};

// "ok", "late", "wrong", "never"; false for any other text.
bool parseBoardBehaviour(const QString& text, SimulatedBoard::Behaviour* behaviour);

} // namespace tanvolet
