#pragma once

#include "bell/engine/schedule_state.h"
#include "common/platform/event_log.h"

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <memory>

namespace tanvolet {

class BellEngine;
class AmplifierController;
class SimulatedBoard;
class ManualClock;
class MessageService;
class PlayerControl;
class SimulatedPlayer;

// Event lines "HH:MM:SS<tab>text" on the simulated clock; kept, and printed as they come when asked.
class SimulationLog final : public EventLog
{
public:
    SimulationLog(const Clock& clock, bool print);
    void write(const QString& text) override;
    const QStringList& lines() const { return m_lines; }

private:
    const Clock& m_clock;
    bool m_print;
    QStringList m_lines;
};

// The real engine and amplifier control on a manual clock, with a simulated player (durations from
// durationOf) and a simulated relay board (answering at once unless told otherwise). A whole day runs in
// milliseconds.
class Simulation
{
public:
    Simulation(const QDateTime& start, std::function<qint64(const QString&)> durationOf, bool print);
    ~Simulation();

    ScheduleState& state() { return m_state; }
    ManualClock& clock() { return *m_clock; }
    SimulationLog& log() { return *m_log; }
    SimulatedPlayer& player() { return *m_player; }
    PlayerControl& playerControl() { return *m_control; }
    AmplifierController& amplifier() { return *m_amplifier; }
    SimulatedBoard& board() { return *m_board; }
    BellEngine& engine() { return *m_engine; }
    MessageService& messages() { return *m_messages; }

    // The start of the program: the position put in step with the clock, the tick started.
    void start();
    // Runs every timer due up to end, in time order; the clock ends at end. With stopAtEndOfDay the run
    // ends at the power-off minute (the machine goes off there).
    void runUntil(const QDateTime& end, bool stopAtEndOfDay = false);
    void runFor(qint64 ms);

private:
    ScheduleState m_state;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<SimulationLog> m_log;
    std::unique_ptr<SimulatedPlayer> m_player;
    std::unique_ptr<PlayerControl> m_control;
    std::unique_ptr<MessageService> m_messages;
    std::unique_ptr<SimulatedBoard> m_board;
    std::unique_ptr<AmplifierController> m_amplifier;
    std::unique_ptr<BellEngine> m_engine;
    bool m_endOfDay = false;
};

} // namespace tanvolet
