// Holds that must end on time, items that wait for the amplifier, and switches nobody in the schedule
// asked for: each case is a fault a school would hear.
#include "bell/amplifier/simulated_board.h"
#include "bell/audio/protected_files.h"
#include "tests/engine/engine_day.h"

using namespace tanvolet;
using namespace tanvolet::enginetest;

namespace {

// Adds to the simulated day what these tests need beside it: protected sounds, whose length can
// only be found by name, and positions in the log, for events whose order matters more than their
// time.
class HoldsAndWaits : public EngineDay
{
protected:
    // A protected sound whose decoded copy plays for ms; the copies go to a private folder of the test.
    QString protectedFile(const QString& plainName, qint64 ms)
    {
        QFile plain(m_plainDir.filePath(plainName));
        plain.open(QIODevice::WriteOnly);
        plain.write("RIFF sound");
        // Closed before protectFile runs, so that the written bytes have left the buffer and are
        // there to be read.
        plain.close();
        QString error;
        const QString hidden = protectFile(plain.fileName(), &error);
        // The decoded copy keeps the plain name but lies at a path the test does not know, so its
        // length is registered by name and not by path.
        m_durationsByName.insert(plainName, ms);
        return hidden;
    }
    // Index in the log of the first line whose text starts with prefix, from index from; -1 when none.
    qsizetype lineOf(const QString& prefix, qsizetype from = 0) const
    {
        // Positions order two events of the same second, which the times in the log cannot do.
        const QStringList lines = sim->log().lines();
        for (qsizetype i = from; i < lines.size(); ++i) {
            if (lines[i].section(u'\t', 1).startsWith(prefix))
                return i;
        }
        return -1;
    }
    // Call it after startAt: the player control belongs to the simulation, and each startAt builds
    // a new one.
    void useCopies() { sim->playerControl().setWorkFolder(m_copies.path()); }

    // Two folders, so that a decoded copy bearing the plain file's name cannot land on the plain
    // file.
    QTemporaryDir m_plainDir;
    QTemporaryDir m_copies;
};

// Each case holds one sound for 10 s and checks three things: silence once the hold has ended, the
// number of times the sound played, and that the 08:45 bell still rings afterwards.
TEST_F(HoldsAndWaits, AHoldEndsOnTimeWhateverReplaysItMade)
{
    struct Case
    {
        const char* what;
        bool protectedSound;
        qint64 fileMs;
        bool announcement; // the sound is the bell's announcement, after a 1 s bell
        bool playNow; // the sound is a play-now with a duration of 10 s
        int expectedPlays; // of the held sound
    };
    const QList<Case> cases = {
        // Plays at +0.5, +4.0, +7.5 s; a replay never restarts the hold.
        { "protected 3 s bell held 10 s", true, 3000, false, false, 3 },
        { "protected 3 s bell announcement held 10 s", true, 3000, true, false, 3 },
        { "protected 3 s play-now for 10 s", true, 3000, false, true, 3 },
        // Plays at +0.5, +2.9, +5.3, +7.7 s; the replay asked for at +9.6 s is dropped when the hold ends.
        { "1.9 s bell held 10 s", false, 1900, false, false, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The length is part of the name, so 3000 ms gives zil3000.wav. The count below goes by
        // this name, because a protected sound plays from its decoded copy and not from the path
        // in held.
        const QString held = c.protectedSound ? protectedFile(QString("zil%1.wav").arg(c.fileMs), c.fileMs)
                                              : file(QString("zil%1.wav").arg(c.fileMs), c.fileMs);
        const QString shortBell = file("kisa.wav", 1000);
        const QString teacher = file("ogretmen.wav", 2000);
        WorkList items { item("08:45", "", "Öğretmen Zili", "Bekle") };
        // The play-now case leaves the 08:40 bell out, so the sound started by hand at 08:40:00 is
        // the only one until 08:45.
        if (!c.playNow)
            items.prepend(item("08:40", "", "Öğrenci Zili", "Bekle"));
        startAt("08:39:50", items, [&](ScheduleState& s) {
            s.models.settings.txtOgrtBasladi = teacher;
            // The 10 s go to whichever sound is held. In the announcement case the 1 s bell gets
            // no playing time of its own, so its single play only leads up to the announcement.
            if (c.announcement) {
                s.models.settings.txtDersBasladi = shortBell;
                s.models.settings.chkDersBasladiAnons = true;
                s.models.settings.txtDersBasladiAnons = held;
                s.models.settings.cmbOgrnCalSuresiAnons = 10;
            } else {
                s.models.settings.txtDersBasladi = held;
                s.models.settings.cmbOgrnCalSuresi = 10;
            }
        });
        useCopies();
        runUntil("08:40:00");
        if (c.playNow)
            sim->engine().SimdiCal(10, "10", held);
        // A second after the hold's end (10 s from the held sound's start) nothing sounds any more.
        sim->runUntil(QDateTime(kMonday, c.announcement ? QTime(8, 40, 12, 500) : QTime(8, 40, 11)));
        // The 1 s bell comes before a held announcement, so that case is checked at 08:40:12.5 and
        // the others at 08:40:11. The timer is checked as well as the player: one left running
        // could still act on a later sound.
        EXPECT_NE(sim->player().state(), Player::State::Playing);
        EXPECT_FALSE(sim->engine().TimerZilSuresi().isActive());
        // Runs well past the hold before counting, so that a replay left over from it would raise
        // the count.
        runUntil("08:40:30");
        const int heldPlays = static_cast<int>(std::count_if(
            sim->player().plays().begin(), sim->player().plays().end(), [&](const SimulatedPlayer::Play& p) {
                return QFileInfo(p.path).fileName() == QString("zil%1.wav").arg(c.fileMs);
            }));
        EXPECT_EQ(heldPlays, c.expectedPlays);
        runUntil("08:46:00");
        EXPECT_EQ(plays().last(), "08:45:00 ogretmen.wav");
    }
}

// An item that waits for the amplifier must be neither skipped nor overtaken: its sound comes
// after the wait, what follows it in the same minute comes after that, and the schedule timer
// still runs at the end.
TEST_F(HoldsAndWaits, AnItemWaitingForTheAmplifierKeepsThePosition)
{
    struct Case
    {
        const char* what;
        int settleIndex; // of the settling-time list: 10 is "10" s
        SimulatedBoard::Behaviour board;
        bool withAnnouncement; // a daily announcement at the same minute switches the amplifier off after it
        QStringList expectedPlays;
        QStringList expectedAmp;
    };
    // In the first case "on" is confirmed at 08:30:00, 10 s of settling put the bell at 08:30:10,
    // its 3 s end at 08:30:13, and the 4 s announcement runs from 08:30:14 to 08:30:18, where the
    // amplifier goes off. The late board has no settling time; its 10 s are the wait for the
    // retry.
    const QList<Case> cases = {
        { "settle 10 s, a bell and an announcement of the same minute", 10, SimulatedBoard::Behaviour::Prompt,
            true, { "08:30:10 zil.wav", "08:30:14 duyuru.wav" },
            { "08:30:00 amp on", "08:30:00 amp confirmed on", "08:30:18 amp off",
                "08:30:18 amp confirmed off" } },
        { "settle 10 s, the day's last item", 10, SimulatedBoard::Behaviour::Prompt, false,
            { "08:30:10 zil.wav" },
            { "08:30:00 amp on", "08:30:00 amp confirmed on", "08:30:13 amp off",
                "08:30:13 amp confirmed off" } },
        { "a board that answers late, confirmed at the retry", 0, SimulatedBoard::Behaviour::Late, false,
            { "08:30:10 zil.wav" }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bell = file("zil.wav", 3000);
        const QString notice = file("duyuru.wav", 4000);
        // With an announcement in the same minute the bell leaves the amplifier on and the
        // announcement's row switches it off, so one "on" and one "off" serve both sounds.
        WorkList items { item("08:30", kAmpOn, "Öğrenci Zili", c.withAnnouncement ? "Bekle" : kAmpOff) };
        if (c.withAnnouncement)
            items.append(item("08:30", "", "Anons1", kAmpOff));
        startAt("08:29:50", items, [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.settings.cmbAmfiBekleme = c.settleIndex;
            s.models.settings.txtDersBasladi = bell;
            s.models.ListViewAnons = { { "", "08:30", "Günlük", "6", notice } };
        });
        // The board is part of the simulation, so its behaviour is set after startAt; the clock
        // stands at 08:29:50, before the first command goes out.
        sim->board().setBehaviour(c.board);
        runUntil("08:31:00");
        EXPECT_EQ(plays(), c.expectedPlays);
        // An empty list means the case does not compare amplifier lines; the late board's case
        // checks only when the bell plays.
        if (!c.expectedAmp.isEmpty()) {
            EXPECT_EQ(events("amp"), c.expectedAmp);
        }
        EXPECT_TRUE(events("skip").isEmpty());
        EXPECT_TRUE(sim->engine().TimerZamanKontrol().isActive());
    }
}

TEST_F(HoldsAndWaits, AnAmplifierThatNeverComesOnLetsTheScheduleGoOn)
{
    const QString bell = file("zil.wav", 3000);
    startAt("08:29:50",
        { item("08:30", kAmpOn, "Öğrenci Zili", kAmpOff), item("08:32", "", "Öğretmen Zili", "Bekle") },
        [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.settings.txtDersBasladi = s.models.settings.txtOgrtBasladi = bell;
        });
    sim->board().setBehaviour(SimulatedBoard::Behaviour::Never);
    runUntil("08:33:00");
    // Five attempts, then the item is let go; the next item starts at its minute and rings (it needs no
    // amplifier of its own).
    EXPECT_EQ(events("item 2: the amplifier did not come on").size(), 1);
    EXPECT_EQ(events("item 3 08:32"), QStringList({ "08:32:00 item 3 08:32 Öğretmen Zili" }));
    // Both bells use the same file, so the time tells them apart: only the second one rang, and
    // the first was not made up for later.
    EXPECT_EQ(plays(), QStringList({ "08:32:00 zil.wav" }));
}

// The power-off row stands after the exit bell in the list, though its time, 15:30, had passed
// before the start at 15:39. Reaching it after the bell must write no skip and stop no sound.
TEST_F(HoldsAndWaits, AnEarlierPowerOffMinuteDoesNotCutTheLastBell)
{
    const QString bell = file("cikis.wav", 4000);
    const QString song = file("sarki.mp3", 100000);
    startAt("15:39:00",
        { item("15:40", kAmpOn, "Çıkış Zili", kBreakSong), item("15:30", "", "Bilg.Kapat", "Bekle") },
        [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.settings.txtDersBitti = bell;
            s.models.ListeAra = { { "sarki" }, { song } };
        });
    runUntil("15:42:00");
    EXPECT_TRUE(events("skip").isEmpty());
    EXPECT_TRUE(events("stop").isEmpty());
    // The 4 s bell ends at 15:40:04 and the music starts at 15:40:05. The list has one song of 100
    // s, so the same song starts again at 15:41:45.
    EXPECT_EQ(plays(), QStringList({ "15:40:00 cikis.wav", "15:40:05 sarki.mp3", "15:41:45 sarki.mp3" }));
    EXPECT_TRUE(sim->amplifier().isOn());
}

// The anthem is asked for at 08:38:00 and fails in three ways. Whatever the cause, the 08:40 bell
// must ring at its minute.
TEST_F(HoldsAndWaits, AnAnthemThatNeverStartsHoldsNothingBack)
{
    struct Case
    {
        const char* what;
        bool empty;
        bool missing;
        bool silentBoard;
    };
    const QList<Case> cases = {
        { "no anthem file chosen", true, false, false },
        { "the anthem file is gone", false, true, false },
        { "the amplifier never comes on for it", false, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // yok.mp3 is neither created nor given a length, so the length lookup answers -1 for it.
        const QString anthem = c.missing ? m_dir.filePath("yok.mp3") : file("istiklal.mp3", 60000);
        const QString bell = file("zil.wav", 3000);
        startAt("08:38:00", { item("08:40", "", "Öğrenci Zili", "Bekle") }, [&](ScheduleState& s) {
            // The automatic amplifier is on only in the silent board's case, so the other two fail
            // because of the file alone.
            s.models.settings.chkOtoAnfi = c.silentBoard;
            s.models.settings.txtDersBasladi = bell;
            s.txtSimdi = s.IstiklalDosyasi = c.empty ? QString() : anthem;
        });
        if (c.silentBoard)
            sim->board().setBehaviour(SimulatedBoard::Behaviour::Never);
        sim->engine().cmdIstiklalMarsiCal("");
        runUntil("08:41:00");
        // The flag must be down again without the anthem ever having played; with the missing
        // "held back" line it shows that the bell was not kept waiting.
        EXPECT_FALSE(sim->state().IstiklalCaliyor);
        EXPECT_TRUE(events("item 2 held back").isEmpty());
        EXPECT_EQ(plays(), QStringList({ "08:40:00 zil.wav" }));
    }
}

TEST_F(HoldsAndWaits, SwitchesNobodyInTheScheduleAskedForChangeNothingElse)
{
    const QString bell = file("zil.wav", 30000);
    const QString song = file("sarki.mp3", 120000);
    // The run stops at 08:41, before the 09:00 item, so the 08:40 row is the only one in the
    // schedule that touches the amplifier.
    startAt("08:39:50",
        { item("08:40", kAmpOn, "Çıkış Zili", kBreakSong), item("09:00", "", "Öğrenci Zili", kAmpOff) },
        [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.settings.txtDersBitti = bell;
            s.models.ListeAra = { { "sarki" }, { song } };
        });
    // "on" from outside while the bell sounds: the bell is not cut.
    runUntil("08:40:02");
    sim->amplifier().AnfiyiAcDugmesi();
    runUntil("08:40:40");
    // The 30 s bell ends at 08:40:30 and the music follows a second later, so the "on" at 08:40:02
    // neither shortened the bell nor started it again.
    EXPECT_EQ(plays(), QStringList({ "08:40:00 zil.wav", "08:40:31 sarki.mp3" }));
    EXPECT_TRUE(events("stop").isEmpty());
    // "off" from outside during the music: no new "on" follows it.
    sim->amplifier().AnfiyiKapatDugmesi();
    // The 120 s song would last until 08:42:31, so the switch-off falls in the middle of it and
    // not at a change of songs.
    runUntil("08:41:00");
    // The board got three commands: the item's "on", the outside "on" and the outside "off". One
    // more would mean that the music had asked for the amplifier again.
    EXPECT_EQ(sim->board().received(), "226");
    EXPECT_FALSE(sim->amplifier().isOn());
}

// Closing waits for the board: with the exit pending, exitRequested comes on a confirmed "off",
// and exitCancelled comes when the tries run out. The two halves of the test take one outcome
// each.
TEST_F(HoldsAndWaits, TheClosingProgramEndsOnlyOnTheBoardsOff)
{
    // Only 3 s long, so that songs end again and again while the exit waits; none of these ends
    // may be taken for the board's answer.
    const QString song = file("sarki.mp3", 3000);
    startAt("08:39:50", { item("08:40", kAmpOn, "", kBreakSong) }, [&](ScheduleState& s) {
        s.models.settings.chkOtoAnfi = true;
        s.models.ListeAra = { { "sarki" }, { song } };
    });
    int exits = 0;
    int cancels = 0;
    // Connected after startAt, which builds the engine that sends these signals.
    QObject::connect(&sim->engine(), &BellEngine::exitRequested, [&] { ++exits; });
    QObject::connect(&sim->engine(), &BellEngine::exitCancelled, [&] { ++cancels; });
    runUntil("08:40:01");
    // An assertion that stops the test: unless the amplifier is on, the switch-off below would
    // prove nothing.
    ASSERT_TRUE(sim->amplifier().isOn());

    // A silent board: songs end, nothing ends the program; after five tries it stays open and goes on.
    sim->board().setBehaviour(SimulatedBoard::Behaviour::Never);
    sim->engine().stopSchedule();
    sim->amplifier().setExitPending(true);
    sim->amplifier().AnfiKapat();
    // Looked at twice: at 08:40:30, and at 08:41:00 when the tries begun at 08:40:01 have run out.
    // The program must not end at either time, and giving up is told exactly once.
    runUntil("08:40:30");
    EXPECT_EQ(exits, 0);
    runUntil("08:41:00");
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(cancels, 1);
    // Giving up also clears the pending exit, so the second half has to set it again.
    EXPECT_FALSE(sim->amplifier().exitPending());

    // An "on" confirmed while the exit waits is switched off again; the program ends on that "off".
    sim->board().setBehaviour(SimulatedBoard::Behaviour::Prompt);
    sim->engine().stopSchedule();
    sim->amplifier().setExitPending(true);
    sim->amplifier().AnfiyiAcDugmesi();
    // One second is enough for a prompt board to confirm the "on", get the "off" and confirm that
    // too.
    runUntil("08:41:01");
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(sim->amplifier().isOn());
    // The board's record still holds the commands of the first half, so only its end is compared.
    EXPECT_TRUE(sim->board().received().endsWith("26"));
}

// Two items share 08:30 and the first waits for the amplifier. Both must sound, in order, and the
// second must not play after an "amp off" that no newer "amp on" has followed.
TEST_F(HoldsAndWaits, EveryItemOfTheMinuteSoundsAfterAWaitAndNeverIntoAnOffAmplifier)
{
    struct Case
    {
        const char* what;
        int settleIndex; // 13 = 30 s, 15 = 50 s
        SimulatedBoard::Behaviour board;
        QString secondIs1; // Is1 of the announcement of the same minute
        QString firstIs3; // Is3 of the bell
        QTime jumpAt; // wall clock set at this time ...
        QTime jumpTo; // ... to this one (null: no jump)
        QStringList expectedPlays; // file names, in order
    };
    // In the first case the late board confirms at the retry, about 10 s in, and 50 s of settling
    // put the bell at about 08:31:00, outside its own minute. In the second the bell switches the
    // amplifier off and the announcement needs it on again.
    const QList<Case> cases = {
        { "same minute, wait crosses the minute", 15, SimulatedBoard::Behaviour::Late, "", "Bekle", {}, {},
            { "zil.wav", "duyuru.wav" } },
        { "same minute, both switch the amplifier", 13, SimulatedBoard::Behaviour::Late, kAmpOn, kAmpOff, {},
            {}, { "zil.wav", "duyuru.wav" } },
        { "clock forward 20 s during the settling time", 13, SimulatedBoard::Behaviour::Prompt, "", "Bekle",
            QTime(8, 30, 10), QTime(8, 30, 30), { "zil.wav", "duyuru.wav" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bell = file("zil.wav", 3000);
        const QString notice = file("duyuru.wav", 4000);
        startAt("08:29:50",
            { item("08:30", kAmpOn, "Öğrenci Zili", c.firstIs3),
                item("08:30", c.secondIs1, "Anons1", kAmpOff) },
            [&](ScheduleState& s) {
                s.models.settings.chkOtoAnfi = true;
                s.models.settings.cmbAmfiBekleme = c.settleIndex;
                s.models.settings.txtDersBasladi = bell;
                s.models.ListViewAnons = { { "", "08:30", "Günlük", "6", notice } };
            });
        sim->board().setBehaviour(c.board);
        // A default QTime is not valid, so the cases with {} skip the jump.
        if (c.jumpAt.isValid()) {
            sim->runUntil(QDateTime(kMonday, c.jumpAt));
            // The wall time moves from 08:30:10 to 08:30:30 while the 30 s of settling begun at
            // 08:30:00 are still running.
            sim->clock().setWallTime(QDateTime(kMonday, c.jumpTo));
        }
        runUntil("08:33:00");
        QStringList names;
        // The times are dropped because they differ with board and settling time; only the order
        // of the sounds counts here.
        for (const QString& p : plays())
            names.append(p.section(u' ', 1));
        EXPECT_EQ(names, c.expectedPlays) << sim->log().lines().join("\n").toStdString();
        // Asks for an "amp off" line only where the bell's own row switches off; in the other
        // cases it passes whatever the log holds.
        EXPECT_FALSE(events("amp off").isEmpty() && c.firstIs3 == kAmpOff);
        EXPECT_TRUE(events("skip").isEmpty());
        // When the announcement plays, the last amplifier command asked for "on".
        const qsizetype play = lineOf("play " + notice);
        // Records the failure and goes on with the next case; an ASSERT would leave the test, and
        // the scan below needs a real position to stop at.
        if (play < 0) {
            ADD_FAILURE() << "the announcement never played";
            continue;
        }
        qsizetype lastOn = -1, lastOff = -1;
        // Looks only between the two plays. If the bell never played, lineOf gives -1 and the loop
        // does not run.
        for (qsizetype i = lineOf("play " + bell); i >= 0 && i < play; ++i) {
            const QString text = sim->log().lines()[i].section(u'\t', 1);
            // Compared whole, so that "amp confirmed on" does not count as a command.
            if (text == "amp on")
                lastOn = i;
            if (text == "amp off")
                lastOff = i;
        }
        EXPECT_GE(lastOn, lastOff) << "announcement played after an unanswered 'amp off'";
    }
}

TEST_F(HoldsAndWaits, AnAnthemWhoseAmplifierNeverComesOnLosesNoBell)
{
    // The two times put the failing tries on either side of the bell's minute: those begun at
    // 08:38:00 are over before 08:40, while those begun at 08:39:40 can reach past it.
    const QList<QTime> anthemAt = { QTime(8, 38, 0), QTime(8, 39, 40) };
    for (const QTime& at : anthemAt) {
        SCOPED_TRACE(at.toString().toStdString());
        const QString anthem = file("istiklal.mp3", 60000);
        const QString bell = file("zil.wav", 3000);
        startAt("08:37:50", { item("08:40", "", "Öğrenci Zili", "Bekle") }, [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.settings.txtDersBasladi = bell;
            s.txtSimdi = s.IstiklalDosyasi = anthem;
        });
        sim->board().setBehaviour(SimulatedBoard::Behaviour::Never);
        sim->runUntil(QDateTime(kMonday, at));
        sim->engine().cmdIstiklalMarsiCal("");
        runUntil("08:42:00");
        EXPECT_FALSE(sim->state().IstiklalCaliyor);
        // Only the number is checked, since the bell may ring late when the anthem's tries run
        // into its minute. Exactly one play also means that the anthem stayed silent and the bell
        // was not repeated.
        EXPECT_EQ(plays().size(), 1) << sim->log().lines().join("\n").toStdString();
    }
}

// All three items switch the amplifier on and off for themselves, so each has its own settling
// time and the delays add up.
TEST_F(HoldsAndWaits, EveryItemSoundsWhenWaitsChainIntoTheNextMinute)
{
    struct Case
    {
        const char* what;
        int settleIndex; // 13 = 30 s, 15 = 50 s
        SimulatedBoard::Behaviour board;
        QString thirdAt; // time of the teacher bell
        QStringList expected;
    };
    // In the first case the bell plays at 08:30:50 and ends at 08:30:53; another 50 s bring the
    // announcement to about 08:31:43, when the teacher bell's minute has already begun. Neither of
    // the two may be lost.
    const QList<Case> cases = {
        { "prompt board, 50 s, teacher bell next minute", 15, SimulatedBoard::Behaviour::Prompt, "08:31",
            { "zil.wav", "duyuru.wav", "ogretmen.wav" } },
        { "late board, 50 s, teacher bell next minute", 15, SimulatedBoard::Behaviour::Late, "08:31",
            { "zil.wav", "duyuru.wav", "ogretmen.wav" } },
        { "prompt board, 30 s, teacher bell two minutes on", 13, SimulatedBoard::Behaviour::Prompt, "08:32",
            { "zil.wav", "duyuru.wav", "ogretmen.wav" } },
        { "late board, 10 s, teacher bell next minute", 10, SimulatedBoard::Behaviour::Late, "08:31",
            { "zil.wav", "duyuru.wav", "ogretmen.wav" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bell = file("zil.wav", 3000);
        const QString teacher = file("ogretmen.wav", 3000);
        const QString notice = file("duyuru.wav", 4000);
        startAt("08:29:50",
            { item("08:30", kAmpOn, "Öğrenci Zili", kAmpOff), item("08:30", kAmpOn, "Anons1", kAmpOff),
                item(c.thirdAt, kAmpOn, "Öğretmen Zili", kAmpOff) },
            [&](ScheduleState& s) {
                s.models.settings.chkOtoAnfi = true;
                s.models.settings.cmbAmfiBekleme = c.settleIndex;
                s.models.settings.txtDersBasladi = bell;
                s.models.settings.txtOgrtBasladi = teacher;
                s.models.ListViewAnons = { { "", "08:30", "Günlük", "6", notice } };
            });
        sim->board().setBehaviour(c.board);
        // Leaves room for three waits in a row, each of up to about 10 s for the retry and 50 s of
        // settling.
        runUntil("08:36:00");
        QStringList names;
        for (const QString& p : plays())
            names.append(p.section(u' ', 1));
        EXPECT_EQ(names, c.expected) << sim->log().lines().join("\n").toStdString();
        // Each row ends with a switch-off, so after the last sound the amplifier must be off,
        // however far the waits have pushed it.
        EXPECT_FALSE(sim->amplifier().isOn());
    }
}

// A bell held back by the other program (CalaniKesme) at its minute stays silent when the hold ends; it
// must never ring hours later because some other sound ended.
TEST_F(HoldsAndWaits, AHeldBackBellNeverRingsLater)
{
    struct Case
    {
        const char* what;
        bool automaticAmplifier;
        bool laterItem; // an item follows at 18:00 (the held one is not the day's last)
    };
    const QList<Case> cases = {
        { "last item, automatic amplifier", true, false },
        { "last item, no automatic amplifier", false, false },
        { "item with a later one, automatic amplifier", true, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bell = file("cikis.wav", 3000);
        const QString notice = file("duyuru.wav", 5000);
        // Without the automatic amplifier the rows carry no switch commands either, so the bell
        // has nothing to wait for but the other program.
        const QString on = c.automaticAmplifier ? kAmpOn : QString();
        const QString off = c.automaticAmplifier ? kAmpOff : QString();
        WorkList items = { item("16:00", on, "Çıkış Zili", off) };
        if (c.laterItem)
            items.append(item("18:00", on, "Öğrenci Zili", off));
        startAt("15:59:00", items, [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = c.automaticAmplifier;
            s.models.settings.txtDersBitti = bell;
            s.models.settings.txtDersBasladi = file("ogrenci.wav", 3000);
        });
        // Set on the new simulation's state before 16:00 and kept until 16:02, so it covers the
        // bell's whole minute.
        sim->state().CalaniKesme = true; // the other program plays
        runUntil("16:02:00");
        sim->state().CalaniKesme = false; // ... and has ended
        runUntil("17:00:00");
        // The end of this 5 s sound, about 17:00:05, is the moment at which a bell left waiting
        // since 16:00 could wrongly start.
        sim->engine().SimdiCal(5, "", notice); // someone plays an announcement by hand
        // Stops long before 18:00, so the later item cannot add a play of its own.
        runUntil("17:05:00");
        QStringList names;
        for (const QString& p : plays())
            names.append(p);
        EXPECT_EQ(names, QStringList { "17:00:00 duyuru.wav" })
            << sim->log().lines().join("\n").toStdString();
    }
}

} // namespace
