#pragma once

#include "bell/audio/player.h"

#include <QHash>
#include <QList>
#include <functional>
#include <memory>

namespace tanvolet {

class Timer;
class TimerFactory;

// A player that plays nothing: each file "plays" for its duration on the given timers and then reports its
// end; a file without a duration (durationOf gives a negative value) reports an error at once.
class SimulatedPlayer final : public Player
{
    Q_OBJECT
public:
    struct Play
    {
        QString path;
        int volume = 0;
    };

    SimulatedPlayer(TimerFactory& timers, std::function<qint64(const QString&)> durationOf);
    ~SimulatedPlayer() override;

    void setSource(const QString& path) override;
    void play() override;
    void stop() override;
    void setVolume(int volume) override { m_volume = std::clamp(volume, 0, 100); }
    int volume() const override { return m_volume; }
    QString currentSource() const override { return m_source; }
    State state() const override { return m_state; }

    // Every file started, in order.
    const QList<Play>& plays() const { return m_plays; }

private:
    qint64 durationOf(const QString& path);

    std::function<qint64(const QString&)> m_durationOf;
    QHash<QString, qint64> m_durations;
    std::unique_ptr<Timer> m_end;
    std::unique_ptr<Timer> m_error;
    QString m_source;
    State m_state = State::Idle;
    int m_volume = 100;
    QList<Play> m_plays;
};

} // namespace tanvolet
