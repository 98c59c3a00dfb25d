/*
 * Plays a file as nothing but a timer of its duration. play() first disarms both timers and then
 * arms just one, so a start leads either to endOfMedia or to error, and stop() disarms both so
 * that neither comes.
 */
#include "bell/audio/simulated_player.h"

#include "common/platform/timer.h"

namespace tanvolet {

SimulatedPlayer::SimulatedPlayer(TimerFactory& timers, std::function<qint64(const QString&)> durationOf)
    : m_durationOf(std::move(durationOf))
    , m_end(timers.createTimer())
    , m_error(timers.createTimer())
{
    m_end->setSingleShot(true);
    m_error->setSingleShot(true);
    m_error->setInterval(0);
    connect(m_end.get(), &Timer::timeout, this, [this] {
        m_state = State::Stopped;
        Q_EMIT endOfMedia();
    });
    connect(
        m_error.get(), &Timer::timeout, this, [this] { Q_EMIT error(QStringLiteral("cannot be played")); });
}

SimulatedPlayer::~SimulatedPlayer() = default;

qint64 SimulatedPlayer::durationOf(const QString& path)
{
    auto found = m_durations.constFind(path);
    if (found != m_durations.constEnd())
        return *found;
    const qint64 ms = m_durationOf(path);
    // Negative answers are kept too: a path is asked about once, and one that could not be played
    // stays so for the life of this player.
    m_durations.insert(path, ms);
    return ms;
}

void SimulatedPlayer::setSource(const QString& path)
{
    stop();
    m_source = path;
}

void SimulatedPlayer::play()
{
    m_end->stop();
    m_error->stop();
    const qint64 ms = m_source.isEmpty() ? -1 : durationOf(m_source);
    if (ms < 0) {
        m_state = State::Stopped;
        m_error->start();
        return;
    }
    // Only starts that get this far are recorded, with the volume of that moment.
    m_plays.append({ m_source, m_volume });
    m_state = State::Playing;
    m_end->start(static_cast<int>(ms));
}

void SimulatedPlayer::stop()
{
    m_end->stop();
    m_error->stop();
    if (m_state == State::Playing)
        m_state = State::Stopped;
}

} // namespace tanvolet
