/*
 * Runs the bell engine without real time, sound or relays by wiring it to a manual clock, a
 * simulated player and a simulated board. The caller fills the state, calls start, and then moves
 * the clock with runUntil or runFor; timers fire as the clock is moved. Events and messages to the
 * user end up in one log, stamped with the simulated time.
 */
#include "bell/engine/simulation.h"

#include "bell/amplifier/amplifier_controller.h"
#include "bell/amplifier/simulated_board.h"
#include "bell/audio/player_control.h"
#include "bell/audio/simulated_player.h"
#include "bell/engine/bell_engine.h"
#include "common/platform/manual_clock.h"
#include "common/platform/message_service.h"

#include <cstdio>

namespace tanvolet {

namespace {

// Messages become event lines; every question is answered with its first button.
class LoggingMessageService final : public MessageService
{
public:
    explicit LoggingMessageService(EventLog& log)
        : m_log(log)
    { }
    int Mesaj(const QString& text, int style, const QString& title, int) override
    {
        // Line breaks in the message become spaces, so that one message stays one line of the log.
        m_log.write(
            QStringLiteral("message %1 '%2': %3").arg(style).arg(title, QString(text).replace(u'\n', u' ')));
        return MesajTamam;
    }
    // No text is ever supplied, and unlike a message the request leaves no line in the log.
    std::optional<QString> InputBox(const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    void ShowWait(const QString&) override { }
    void CloseWait() override { }

private:
    EventLog& m_log;
};

} // namespace

SimulationLog::SimulationLog(const Clock& clock, bool print)
    : EventLog({}, clock, false)
    , m_clock(clock)
    , m_print(print)
{ }

void SimulationLog::write(const QString& text)
{
    const QString line = m_clock.now().toString(QStringLiteral("HH:mm:ss")) + u'\t' + text;
    m_lines.append(line);
    if (m_print) {
        // Writing UTF-8 bytes with an explicit length keeps Turkish letters independent of the
        // locale's encoding.
        const QByteArray bytes = (line + u'\n').toUtf8();
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    }
}

// Members are initialised in the order the class declares them, and each object takes references
// to earlier ones, so the declarations must stay in this order. The engine refers to m_state
// itself, which is why the state can be filled after construction.
Simulation::Simulation(const QDateTime& start, std::function<qint64(const QString&)> durationOf, bool print)
    : m_clock(std::make_unique<ManualClock>(start))
    , m_log(std::make_unique<SimulationLog>(*m_clock, print))
    , m_player(std::make_unique<SimulatedPlayer>(*m_clock, std::move(durationOf)))
    , m_control(std::make_unique<PlayerControl>(*m_player, *m_clock, *m_log))
    , m_messages(std::make_unique<LoggingMessageService>(*m_log))
    , m_board(std::make_unique<SimulatedBoard>(*m_clock))
    , m_amplifier(std::make_unique<AmplifierController>(*m_clock, *m_log, *m_messages, *m_board, *m_board))
    , m_engine(std::make_unique<BellEngine>(
          m_state, *m_control, *m_amplifier, *m_clock, *m_clock, *m_log, *m_messages))
{
    QObject::connect(m_engine.get(), &BellEngine::endOfDay, [this] { m_endOfDay = true; });
}

Simulation::~Simulation()
{
    // The engine lets go of the player and the board before they go.
    m_engine.reset();
}

// The state's models must be loaded by now: the amplifier gets its settings from them before the
// engine takes its first step.
void Simulation::start()
{
    m_amplifier->setSettings(amplifierSettingsOf(m_state.models.settings));
    m_engine->DurumKontrol();
}

void Simulation::runUntil(const QDateTime& end, bool stopAtEndOfDay)
{
    const qint64 ms = m_clock->now().msecsTo(end);
    if (ms <= 0)
        return;
    if (!stopAtEndOfDay) {
        m_clock->advance(ms);
        return;
    }
    const qint64 target = m_clock->monotonicMs() + ms;
    // Going one timer at a time lets the loop see the end-of-day flag before the next timer fires.
    // The flag is never cleared, so a later run with stopAtEndOfDay does not move the clock, while
    // runFor and a plain runUntil still do.
    while (!m_endOfDay && m_clock->monotonicMs() < target)
        m_clock->advanceToNextTimer(target - m_clock->monotonicMs());
}

void Simulation::runFor(qint64 ms)
{
    m_clock->advance(ms);
}

} // namespace tanvolet
