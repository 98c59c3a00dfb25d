#pragma once

#include "bell/audio/player.h"

#include <QObject>
#include <memory>

namespace tanvolet {

// The status line when nothing plays: the maker's name.
inline constexpr auto kMakerStatusText = "Morvadelka Bilgisayar Ltd.Şti.";

class EventLog;
class Timer;
class TimerFactory;

// How the program hands files to the player: a play request stops what plays, prepares the playable copy of
// a protected file, and starts the file half a second later (Timer1), so the stop settles first. A second
// request within that half second replaces the first.
class PlayerControl : public QObject
{
    Q_OBJECT
public:
    PlayerControl(Player& player, TimerFactory& timers, EventLog& log, QObject* parent = nullptr);
    ~PlayerControl() override;

    Player& player() { return m_player; }
    const Player& player() const { return m_player; }

    // Private folder of the playable copies of protected files.
    void setWorkFolder(const QString& folder) { m_workFolder = folder; }
    // The hold timer, paused while a protected file is prepared so that the hold counts from its end.
    void setHoldTimer(Timer* hold) { m_hold = hold; }

    void MediaPlayerIleCal(const QString& path);
    // Player volume from a level 0 to 10.
    void SesSeviye(int level);
    // Plays the current media again from its source (a hold keeps a sound going). The tag stays, and the hold
    // timer is left alone: a replay within a hold never lengthens it. Nothing happens while a requested sound
    // has not started yet.
    void replay();
    // Drops a replay that was requested but has not started yet (the hold ended within the half second).
    void cancelPendingReplay();
    // Stops the player (and logs it when something was playing); a start still pending is cancelled.
    void stop();
    // Stops and clears the tag: the engine's "stop the player and clear its tag".
    void stopAndClearTag();
    // The status line: the bare name of what plays, or the maker's text when nothing plays.
    QString LabelGuncelleme() const;
    // Whether a sound plays now or is about to start (the player keeps its last file after it ended).
    bool sounding() const;
    // Whether the sound playing is path (the protected file itself while its copy plays).
    bool soundPlayingIs(const QString& path) const;

    QString SiradakiDosya;
    Timer& Timer1() { return *m_timer1; }

Q_SIGNALS:
    void statusChanged(const QString& text);

private:
    void onTimer1();

    Player& m_player;
    EventLog& m_log;
    std::unique_ptr<Timer> m_timer1;
    Timer* m_hold = nullptr;
    QString m_workFolder;
    bool m_replayPending = false;
};

} // namespace tanvolet
