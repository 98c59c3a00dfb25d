/*
 * Plays the relay board in memory: send() records the command and prepares an answer by the chosen
 * behaviour, and reply() hands over what has collected in m_buffer.
 */
#include "bell/amplifier/simulated_board.h"

#include "common/platform/timer.h"

namespace tanvolet {

namespace {
// Longer than the 200 ms the controller waits, so the first read finds nothing. The retry's read
// then gets the first command's answer, and its own arrives after that.
constexpr int kLateAnswerMs = 300;
}

SimulatedBoard::SimulatedBoard(TimerFactory& timers, Behaviour behaviour)
    : m_behaviour(behaviour)
    , m_late(timers.createTimer())
{
    m_late->setSingleShot(true);
    m_late->setInterval(kLateAnswerMs);
    QObject::connect(m_late.get(), &Timer::timeout, m_late.get(), [this] { m_buffer += m_lateAnswer; });
}

SimulatedBoard::~SimulatedBoard() = default;

bool SimulatedBoard::send(bool on)
{
    m_received += on ? u'2' : u'6';
    // Wrong reports the opposite state: "on" is answered with "0".
    const bool state = m_behaviour == Behaviour::Wrong ? !on : on;
    const QString answer = state ? QStringLiteral("1") : QStringLiteral("0");
    switch (m_behaviour) {
    case Behaviour::Prompt:
    case Behaviour::Wrong:
        m_buffer += answer;
        break;
    case Behaviour::Late:
        m_lateAnswer = answer;
        m_late->start();
        break;
    case Behaviour::Never:
        break;
    }
    return true;
}

QString SimulatedBoard::reply()
{
    const QString text = m_buffer;
    // Each answer is handed out once; a second read without a new one is empty.
    m_buffer.clear();
    return text;
}

bool parseBoardBehaviour(const QString& text, SimulatedBoard::Behaviour* behaviour)
{
    static const std::pair<const char*, SimulatedBoard::Behaviour> kNames[]
        = { { "ok", SimulatedBoard::Behaviour::Prompt }, { "late", SimulatedBoard::Behaviour::Late },
              { "wrong", SimulatedBoard::Behaviour::Wrong }, { "never", SimulatedBoard::Behaviour::Never } };
    for (const auto& [name, value] : kNames) {
        if (text == QLatin1String(name)) {
            *behaviour = value;
            return true;
        }
    }
    // An unknown text leaves *behaviour untouched, so the caller's earlier value stands; the match
    // is exact, including case.
    return false;
}

} // namespace tanvolet
