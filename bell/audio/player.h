#pragma once

#include <QObject>
#include <QString>

namespace tanvolet {

// The signal gain (0.0 to 1.0) of a player volume 0 to 100. Loudness follows the gain's cube root about, so
// the volume is the gain's cube root: every step of a level slider is about as loud a change as the one
// before, 0 stays silent and 100 full.
double signalGain(int volume);

// The one media player of the program: plays a file from a path and reports its end. The GStreamer
// implementation plays for real; the simulator and tests use players of their own.
class Player : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Idle, // nothing loaded yet
        Playing,
        Stopped, // stopped by the program, or played to its end
    };

    using QObject::QObject;

    // Loads the file (the "URL" of the player); an empty path unloads.
    virtual void setSource(const QString& path) = 0;
    virtual void play() = 0;
    virtual void stop() = 0;
    // Volume 0 to 100 on the loudness scale people hear (see signalGain).
    virtual void setVolume(int volume) = 0;
    virtual int volume() const = 0;
    // Path of the file loaded now; empty when none is loaded.
    virtual QString currentSource() const = 0;
    virtual State state() const = 0;

    // The player's status text as a Turkish system shows it: "Durduruldu" when stopped, empty when idle.
    QString statusText() const
    {
        switch (state()) {
        case State::Idle:
            return {};
        case State::Stopped:
            return QStringLiteral("Durduruldu");
        case State::Playing:
            return QStringLiteral("Yürütülüyor");
        }
        return {};
    }

    // A free text the program attaches to the player: the protected file whose copy plays now.
    QString tag;

Q_SIGNALS:
    // The media played to its end.
    void endOfMedia();
    // The media could not be played (missing, broken, no decoder). The player is stopped.
    void error(const QString& message);
};

} // namespace tanvolet
