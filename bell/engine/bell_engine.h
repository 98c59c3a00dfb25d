#pragma once

#include "bell/amplifier/amplifier.h"
#include "bell/engine/bell_settings.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace tanvolet {

class Clock;
class EventLog;
class MessageService;
class PlayerControl;
class Timer;
class TimerFactory;
struct ScheduleState;
struct WorkItem;

// Said when the anthem button is pressed and no anthem file is chosen.
inline constexpr auto kNoAnthemFileText
    = "İstiklal Marşı için ses dosyası seçilmemiş. Lütfen \"Ayarlar\" sayfasından bir dosya seçiniz.";

// Carries the work list out in real time: the 5-second tick, the dispatcher that runs each item's stages
// (before-action, main action, after-action), holds, bell announcements, break and lesson music, play-now
// and the anthem. Reads and writes the schedule state, reads the amplifier's; plays through PlayerControl;
// switches the amplifier through Amplifier. Runs on one thread, entered only from timers and player/board
// events.
class BellEngine : public QObject, public AmplifierListener
{
    Q_OBJECT
public:
    struct Hooks
    {
        // Closes the programs the user listed, before a sound starts.
        std::function<void()> ProgramlariKapat;
        // Stores AraSonCalan and DersSonCalan; false when the store failed.
        std::function<bool(int breakSong, int lessonSong)> storeMusicPositions;
        // The startup load again (a new day): reloads the profile, the models and the work list.
        std::function<void()> reloadDay;
    };

    BellEngine(ScheduleState& state, PlayerControl& player, Amplifier& amplifier, TimerFactory& timers,
        const Clock& clock, EventLog& log, MessageService& messages, Hooks hooks = {});
    ~BellEngine() override;
    void setHooks(Hooks hooks) { m_hooks = std::move(hooks); }

    // Puts the position in step with the clock, resumes the item in force and starts the tick.
    void DurumKontrol();
    // The dispatcher: runs the stages of the current item, or keeps its music going.
    void MediaPlayer1_EndOfStream();
    // "Durdur": the sound playing ends now, a hold with it, and the schedule goes on with what follows (the
    // bell's announcement, the next song, or silence).
    void cmdDurdurMediaPlayer();
    // Whether the sound playing now (or about to start) is a song of a music list.
    bool songPlaying() const;
    // The item the tick starts next (the one after egMevcutItem); none once today's last item has started.
    const WorkItem* nextItem() const;
    // Play-now: level 0-10, duration "Orjinal", empty or seconds, the file. False when nothing will play
    // (no file, a missing file).
    bool SimdiCal(int level, const QString& duration, const QString& path);
    // The anthem button; delayText is the text of the delay box (empty: at once).
    void cmdIstiklalMarsiCal(const QString& delayText);
    // Stops the tick (the program is closing).
    void stopSchedule();
    // The user keeps the computer on after the power-off minute: the dispatcher goes on (nothing starts
    // between the power-off minute and this choice).
    void resumeAfterEndOfDay();
    // The closing was given up (the board never confirmed "off"): the schedule goes on.
    void resumeSchedule();

    // Hold set-up: keeps the sound going for seconds (a long hold in 61 steps of seconds/60).
    void holdSetUp(int seconds);

    // The engine's own "Amfi Aç"/"Amfi Kapat" requests: the dispatcher goes on when the board confirms.
    void requestAmplifier(bool on);

    // AmplifierListener
    void amplifierConfirmed(bool on) override;
    void amplifierReady(bool on) override;
    void amplifierRequestDropped(bool on) override;

    Timer& TimerZamanKontrol() { return *m_tick; }
    Timer& TimerZilSuresi() { return *m_hold; }
    Timer& TimerIstiklal() { return *m_anthem; }
    QString anthemCaption() const { return m_anthemCaption; }

Q_SIGNALS:
    // The power-off minute has come; the tick is stopped until the dispatcher runs again.
    void endOfDay();
    // The status line's text changed.
    void statusChanged(const QString& text);
    // Every tick, with the time it read: the window's clock labels follow it.
    void clockTicked(const QDateTime& now);
    // Item index (from 1) to select in the work-list view.
    void itemSelected(int index);
    void anthemCaptionChanged(const QString& caption);
    // The engine set or cleared CalaniKesme (the external hold value may set it back).
    void holdFlagChanged();
    // The delay box goes back to its first entry.
    void anthemDelayReset();
    // The user-facing end of the program (the board confirmed "off" while the exit waited).
    void exitRequested();
    // The exit waited for "off" and the board never confirmed it: the program stays open.
    void exitCancelled();

private:
    void setCalaniKesme(bool held);
    void onTick();
    void onHoldTick();
    void onAnthemTick();
    void onEndOfMedia();
    void onPlayerError(const QString& message);
    void restartTick();
    void restartTick(const QTime& now);
    void refreshStatus();
    void startItemAt(int index);
    bool realignAfterMissedMinute(const QString& now);
    bool clockMovedBack(const QString& now) const;
    // DurumKontrol without taking the list as today's: the position re-aligned after a clock change.
    void putInStep();
    void playAnthemNow();
    void endAnthem();
    // The current item cannot go on until the amplifier is on: the tick leaves the position alone meanwhile.
    void waitForAmplifierOn();
    void endAmplifierWait(const QString& why);
    void rememberWaitedMinute();
    // The item's minute came while an item waited for the amplifier: it starts late rather than being
    // skipped.
    bool lateAfterWait(const WorkItem& item, const QString& now) const;
    void runItemHeldBack();
    // A hold that still runs ends here (a replay would start its sound again); by: what cuts it, for the log.
    void cutHold(const QString& by);
    // Whether a sound of the current item (its bell, the bell's announcement, an announcement) still goes on.
    bool itemSoundGoesOn() const;
    // Whether the item after the current one is due now: its minute came, it waits for the sound of its
    // minute, or it is late after an amplifier wait.
    bool nextItemDue(const QString& now) const;
    // Whether an item of a minute later than the next item's has come: what waits starts now.
    bool laterItemDue(const QString& now) const;
    // The power-off minute came: the music stops, the tick stays stopped until the user's choice.
    void raiseEndOfDay();
    // Whether the power-off item's minute is now and nothing of its minute is still to start or sounds.
    bool powerOffDue(const QString& now) const;
    static QString startKey(const WorkItem& item);
    // The amplifier will not come on for what waits for it: the item stays silent, a play-now is dropped.
    void letWaitingGo(const QString& why);
    // Hold set-up from a duration text: none for "Orjinal" or empty.
    void holdForDurationText(const QString& duration);

    // Dispatcher steps; each returns what the loop does next.
    enum class Next { Reenter, Leave, Finish };
    void step3PlayNow();
    Next step6MainAction(const WorkItem& item);
    Next step7AfterAction(const WorkItem& item);
    Next playSong(bool breakMusic);
    // Plays the bell's own announcement; false when there is none to play.
    bool step8BellAnnouncement(const WorkItem& item);
    void finish();

    void closePrograms();
    void playFile(const QString& path, bool song);
    void setVolume(int level);

    ScheduleState& m_state;
    PlayerControl& m_player;
    Amplifier& m_amplifier;
    const Clock& m_clock;
    EventLog& m_log;
    MessageService& m_messages;
    Hooks m_hooks;
    std::unique_ptr<Timer> m_tick;
    std::unique_ptr<Timer> m_hold;
    std::unique_ptr<Timer> m_anthem;
    QString m_anthemCaption;

    QDate m_listDate; // the day the work list is in step with
    bool m_dayOver = false; // every item of today has been started (or its minute is past)
    bool m_needsAmplifier = false; // the item started after a re-alignment sounds inside an amplifier block
    int m_missingSongsTried = 0; // within one dispatcher run
    int m_songErrorsInRow = 0; // songs the player could not play, since the last good end or item start
    bool m_songPlaying = false; // the sound handed to the player last is a song
    bool m_anthemPlaying = false; // the anthem was handed to play-now and has not ended
    bool m_stopped = false; // the program is closing: the tick stays stopped
    std::optional<bool> m_awaitedSwitch; // the amplifier state the engine asked for and goes on after
    bool m_itemWaits = false; // the current item waits for the amplifier to come on
    QDateTime m_itemWaitDeadline; // after this the tick gives the wait up
    QString m_waitedMinute; // the minute of the first item that waited: items since then start late
    QString m_itemSoundMinute; // the minute of the item whose own sounds still go on; empty when none
    // The minute of the last item that sounded: its other items still start, one after the other, though the
    // clock has moved on, until an item of another minute starts.
    QString m_chainMinute;
    int m_waitLogged = 0; // the item (from 1) whose wait for the sound before it was logged
    bool m_endOfDayRaised = false; // the power-off minute came and the user has not chosen yet
    // The power-off minute that came while items of it still sounded or waited: it comes after them.
    QString m_powerOffPending;
    QDate m_startedDate; // the day m_startedToday belongs to
    QSet<QString> m_startedToday; // the items started today (time and action): a reload rings none again
};

// Whether a work item may start the bell of a kind ("Öğrenci Zili" and its spelling without Turkish
// letters, and so on).
BellKind bellKindOf(const QString& is2, bool* special);

} // namespace tanvolet
