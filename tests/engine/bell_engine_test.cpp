/*
 * Plays through stretches of a school day on a simulated clock and compares what the engine logged
 * with the expected times. A test typically creates sound files with a length in milliseconds,
 * hands a work list and settings to startAt, may then act on the engine or the clock, and lets
 * runUntil carry time forward. Afterwards it checks log lines, the player's records and the
 * engine's state. The loops over cases rely on startAt beginning afresh, without the records of
 * the case before. Log times are cut to whole seconds, so shorter delays show where they add up.
 */
#include "tests/engine/engine_day.h"

#include <QTimeZone>

using namespace tanvolet;
using namespace tanvolet::enginetest;

namespace {

// Items of one minute start in list order, each when the sound of the one before it ends.
TEST_F(EngineDay, SameMinuteItemsStartInListOrderEachAfterTheSoundBefore)
{
    const QString bell = file("ogrenci.wav", 3000);
    const QString notice = file("duyuru.wav", 4000);
    // The first item of a list is logged as item 2; the expected lines in the other tests count
    // the same way.
    startAt("08:39:00", { item("08:40", "", "Öğrenci Zili", "Bekle"), item("08:40", "", "Anons1", "Bekle") },
        [&](ScheduleState& s) {
            s.models.settings.txtDersBasladi = bell;
            s.models.ListViewAnons = { { "", "08:40", "Günlük", "6", notice } };
        });
    runUntil("08:41:00");
    // A sound is handed over half a second after its item starts. The 3 s bell thus ends at about
    // 08:40:03.5, where the second item starts, and the announcement follows at 08:40:04.
    EXPECT_EQ(events("item "),
        QStringList({ "08:40:00 item 2 08:40 Öğrenci Zili", "08:40:03 item 3 08:40 Anons1" }));
    EXPECT_EQ(plays(), QStringList({ "08:40:00 ogrenci.wav", "08:40:04 duyuru.wav" }));
    ASSERT_EQ(sim->player().plays().size(), 2);
    // The level "6" of the announcement row reaches the player as volume 60.
    EXPECT_EQ(sim->player().plays()[1].volume, 60);
}

// One bell with a set ringing time, which is independent of the file's length: a short file is
// started again until the time is up, a longer one is cut by the stop.
struct HoldCase
{
    const char* what;
    qint64 fileMs;
    // May be empty. It receives the path of the sound, which is not known until the test has
    // created the file.
    std::function<void(ScheduleState&, const QString&)> setUp;
    // A %1 in its tag stands for the path of the sound.
    WorkItem bell;
    int expectedPlays;
    QString expectedStop;
    QString expectedHold;
};

TEST_F(EngineDay, HoldsReplayShortFilesAndCutLongOnes)
{
    // In the first case 61 x 1.5 s make 91.5 s, so the hold of 90 ends at 08:41:31, and the 20 s
    // file is started five times, the fifth being cut. The 3 s bell gets three starts in 10 s and
    // not four, because the pauses before the sounds use up the remaining second.
    const QList<HoldCase> cases = {
        { "90 s special bell: 61 steps of 1.5 s", 20000, {},
            item("08:40", "", "*Öğrenci Zili", "Bekle", "1|%1|8|17|0|||0"), 5, "08:41:31 stop",
            "08:40:00 hold 90" },
        { "3 s bell held for 10 s", 3000,
            [](ScheduleState& s, const QString& f) {
                s.models.settings.txtDersBasladi = f;
                s.models.settings.cmbOgrnCalSuresi = 10;
            },
            item("08:40", "", "Öğrenci Zili", "Bekle"), 3, "08:40:10 stop", "08:40:00 hold 10" },
        { "30 s bell held for 10 s", 30000,
            [](ScheduleState& s, const QString& f) {
                s.models.settings.txtDersBasladi = f;
                s.models.settings.cmbOgrnCalSuresi = 10;
            },
            item("08:40", "", "Öğrenci Zili", "Bekle"), 1, "08:40:10 stop", "08:40:00 hold 10" },
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QString bell = file(QString("zil%1.wav").arg(c.fileMs), c.fileMs);
        // Works on a copy, since the cases are const. Replacing does nothing to a tag without %1.
        WorkItem due = c.bell;
        due.tag.replace("%1", bell);
        startAt("08:39:50", { due, item("09:00", "", "Çıkış Zili", "Bekle") }, [&](ScheduleState& s) {
            // Calling an empty std::function would throw std::bad_function_call.
            if (c.setUp)
                c.setUp(s, bell);
        });
        runUntil("08:45:00");
        EXPECT_EQ(sim->player().plays().size(), c.expectedPlays);
        // However often the file is started again, there is one hold and one stop; a restart must
        // not begin a new hold.
        EXPECT_EQ(events("stop"), QStringList({ c.expectedStop }));
        EXPECT_EQ(events("hold"), QStringList({ c.expectedHold }));
        EXPECT_FALSE(sim->engine().TimerZilSuresi().isActive());
        // A leading '*' in Is2 marks the special bell, played at 80. The others come out at 70, a
        // volume the cases do not set themselves.
        EXPECT_EQ(sim->player().plays().first().volume, c.bell.Is2.startsWith('*') ? 80 : 70);
    }
}

TEST_F(EngineDay, BellAnnouncementThenAfterActionWithAmplifier)
{
    const QString bell = file("ogrenci.wav", 4000);
    const QString after = file("derse.wav", 6000);
    const QString song = file("sarki.mp3", 60000);
    startAt("08:39:00", { item("08:40", kAmpOn, "Öğrenci Zili", kBreakSong), item("08:45", "", "", kAmpOff) },
        [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.settings.txtDersBasladi = bell;
            s.models.settings.chkDersBasladiAnons = true;
            s.models.settings.txtDersBasladiAnons = after;
            s.models.ListeAra = { { "sarki" }, { song } };
        });
    runUntil("08:50:00");
    // Amplifier first (200 ms), then the bell, its announcement, then songs until the next item switches off.
    EXPECT_EQ(events("amp"),
        QStringList({ "08:40:00 amp on", "08:40:00 amp confirmed on", "08:45:00 amp off",
            "08:45:00 amp confirmed off" }));
    // Traced in seconds after 08:40: the amplifier takes 0.2 and the hand-over 0.5, so the bell
    // sounds from 0.7 to 4.7, its announcement from 5.2 to 11.2 and the first song from 11.7. The
    // one song of the list then repeats at intervals of 60.5 s, which is why the logged second
    // moves on by one at every other start. The start at 08:44:13 is cut by the stop at 08:45:00.
    EXPECT_EQ(plays(),
        QStringList({ "08:40:00 ogrenci.wav", "08:40:05 derse.wav", "08:40:11 sarki.mp3",
            "08:41:12 sarki.mp3", "08:42:12 sarki.mp3", "08:43:13 sarki.mp3", "08:44:13 sarki.mp3" }));
    EXPECT_EQ(events("stop"), QStringList({ "08:45:00 stop" }));
    EXPECT_FALSE(sim->amplifier().isOn());
    // Stopping the music does not reset the source: the break list is still named as the one
    // played last.
    EXPECT_EQ(sim->state().CalanListe, ScheduleState::MusicSource::Break);
}

TEST_F(EngineDay, StartInTheMiddleOfABreakSwitchesOnAndPlaysTheNextSong)
{
    const QString a = file("a.mp3", 100000);
    const QString b = file("b.mp3", 100000);
    // 10:03 lies between the two items, so the engine has to take over the state that the 10:00
    // item would have left, amplifier on and break music running, without ringing its bell late.
    startAt("10:03:00",
        { item("10:00", kAmpOn, "Çıkış Zili", kBreakSong), item("10:10", "", "Öğrenci Zili", kAmpOff) },
        [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.ListeAra = { { "a", "b" }, { a, b } };
            // The index of the break song played last; 0 makes "b" at index 1 the next one, and
            // the state has moved to 1 at the end.
            s.AraSonCalan = 0;
        });
    runUntil("10:04:00");
    EXPECT_EQ(events("amp"), QStringList({ "10:03:00 amp on", "10:03:00 amp confirmed on" }));
    EXPECT_EQ(plays(), QStringList({ "10:03:00 b.mp3" }));
    EXPECT_EQ(sim->state().AraSonCalan, 1);
}

TEST_F(EngineDay, AnthemAtOnceHoldsBackDueItemsAndRunsTheLastOneAfterIt)
{
    const QString anthem = file("istiklal.mp3", 60000);
    const QString student = file("ogrenci.wav", 3000);
    const QString teacher = file("ogretmen.wav", 3000);
    startAt("08:39:50",
        { item("08:40", "", "Öğrenci Zili", "Bekle"), item("08:40", "", "Öğretmen Zili", "Bekle"),
            item("08:42", "", "Öğrenci Zili", "Bekle") },
        [&](ScheduleState& s) {
            s.IstiklalDosyasi = s.txtSimdi = anthem;
            s.models.settings.SesIstiklal = 9;
            s.models.settings.txtDersBasladi = student;
            s.models.settings.txtOgrtBasladi = teacher;
        });
    // An empty delay starts the anthem at once, ten seconds before the first two items fall due.
    sim->engine().cmdIstiklalMarsiCal("");
    runUntil("08:43:00");
    // The ticks go on during the anthem, yet an item that stays held back is logged a single time.
    EXPECT_EQ(events("item 2 held back").size(), 1);
    EXPECT_EQ(events("item 3 held back").size(), 1);
    // The anthem plays to its end; then only the last item that fell due; later items on time.
    EXPECT_EQ(
        plays(), QStringList({ "08:39:50 istiklal.mp3", "08:40:51 ogretmen.wav", "08:42:00 ogrenci.wav" }));
    // The anthem has its own level: SesIstiklal 9 gives volume 90.
    EXPECT_EQ(sim->player().plays().first().volume, 90);
    EXPECT_FALSE(sim->state().IstiklalCaliyor);
}

TEST_F(EngineDay, DelayedAnthemCountsDownInHalfMinutes)
{
    const QString anthem = file("istiklal.mp3", 5000);
    startAt("08:00:00", {}, [&](ScheduleState& s) { s.IstiklalDosyasi = s.txtSimdi = anthem; });
    QStringList captions;
    int resets = 0;
    // Connected before the command, so that a caption sent during the call is caught too. The
    // lambdas hold local variables by reference and have no receiver object, so the engine must
    // not send these signals once the variables are gone.
    QObject::connect(
        &sim->engine(), &BellEngine::anthemCaptionChanged, [&](const QString& c) { captions << c; });
    QObject::connect(&sim->engine(), &BellEngine::anthemDelayReset, [&] { ++resets; });
    sim->engine().cmdIstiklalMarsiCal("3");
    runUntil("08:04:00");
    // Three minutes make six steps of 30 s. The last of them is worded in seconds, and when it has
    // run out the caption returns to that of the idle button, at the moment the anthem starts.
    // Half minutes are written with a decimal comma.
    EXPECT_EQ(captions,
        QStringList({ "3 dk kaldı", "2,5 dk kaldı", "2 dk kaldı", "1,5 dk kaldı", "1 dk kaldı", "30 sn kaldı",
            "İstiklal Marşı Çal" }));
    EXPECT_EQ(plays(), QStringList({ "08:03:00 istiklal.mp3" }));
    EXPECT_EQ(resets, 1);
    EXPECT_FALSE(sim->engine().TimerIstiklal().isActive());
}

TEST_F(EngineDay, AnthemWithoutAFileSaysSoAtOnceAndCountsNothingDown)
{
    // Both ways in are covered, at once and after three minutes. With "3" the message has to come
    // at 08:00:00 as well, not when the delay has passed.
    for (const char* delay : { "", "3" }) {
        SCOPED_TRACE(delay);
        startAt("08:00:00", {}, [&](ScheduleState& s) { s.IstiklalDosyasi = s.txtSimdi = QString(); });
        QStringList captions;
        QObject::connect(
            &sim->engine(), &BellEngine::anthemCaptionChanged, [&](const QString& c) { captions << c; });
        sim->engine().cmdIstiklalMarsiCal(delay);
        EXPECT_EQ(events("message"),
            QStringList({ QString("08:00:00 message 48 'UYARI': ") + QString::fromUtf8(kNoAnthemFileText) }));
        EXPECT_FALSE(sim->engine().TimerIstiklal().isActive());
        // Runs on beyond the three minutes to show that no countdown was left behind that would
        // still change the caption or start a sound.
        runUntil("08:04:00");
        EXPECT_TRUE(captions.isEmpty()) << captions.join(", ").toStdString();
        EXPECT_TRUE(plays().isEmpty());
        // A refused anthem must not leave this flag set.
        EXPECT_FALSE(sim->state().CalaniKesme);
    }
}

TEST_F(EngineDay, PlayNowWaitsForTheAmplifierAndSwitchesItOffAfter)
{
    const QString test = file("test.wav", 2000);
    startAt("08:00:00", {}, [&](ScheduleState& s) { s.models.settings.chkOtoAnfi = true; });
    sim->engine().SimdiCal(10, "", test);
    // SimdiCalDurumu goes through three values: "Kapanacak" while the amplifier is being switched
    // on, "çalıyor" once the sound runs, and empty when it is over.
    EXPECT_EQ(sim->state().SimdiCalDurumu, "Kapanacak");
    runUntil("08:00:01");
    EXPECT_EQ(sim->state().SimdiCalDurumu, "çalıyor");
    runUntil("08:00:05");
    EXPECT_EQ(sim->state().SimdiCalDurumu, "");
    // The amplifier is confirmed after 0.2 s and the file handed over 0.5 s later, so the 2 s
    // sound ends at 2.7 s, and the switching off is logged as 08:00:02.
    EXPECT_EQ(events("amp"),
        QStringList({ "08:00:00 amp on", "08:00:00 amp confirmed on", "08:00:02 amp off",
            "08:00:02 amp confirmed off" }));
    // value(0) gives a default record when nothing was played, so the check fails without an index
    // out of range.
    EXPECT_EQ(sim->player().plays().value(0).volume, 100);

    // No file of this name was created. The message has to come within the call, as time does not
    // move on before the check.
    sim->engine().SimdiCal(5, "", m_dir.filePath("yok.wav"));
    EXPECT_EQ(
        events("message"), QStringList({ "08:00:05 message 16 'Hata': Belirtilen ses dosyası bulunamadı" }));
}

TEST_F(EngineDay, PowerOffMinuteStopsTheTick)
{
    const QString bell = file("cikis.wav", 3000);
    int ends = 0;
    // The item at 16:01 is there to prove the stop: with the tick still running, its bell would be
    // played well before 16:10.
    startAt("15:59:00",
        { item("16:00", "", "Bilg.Kapat", "Bekle"), item("16:01", "", "Çıkış Zili", "Bekle") },
        [&](ScheduleState& s) { s.models.settings.txtDersBitti = bell; });
    QObject::connect(&sim->engine(), &BellEngine::endOfDay, [&] { ++ends; });
    runUntil("16:10:00");
    EXPECT_EQ(events("end-of-day"), QStringList({ "16:00:00 end-of-day" }));
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(sim->engine().TimerZamanKontrol().isActive());
    EXPECT_TRUE(plays().isEmpty());
}

TEST_F(EngineDay, NewDayReloadsOnceAlsoAfterSleepingThroughMidnight)
{
    struct Case
    {
        // A way of reaching the next day, and the time at which the reload is expected.
        const char* what;
        std::function<void(Simulation&)> run;
        QString expectedReloadAt;
    };
    const QList<Case> cases = {
        { "running through midnight",
            [](Simulation& s) { s.runUntil(QDateTime(kMonday.addDays(1), QTime(0, 3))); }, "00:00:00" },
        { "suspended from 23:00 to 07:00",
            [](Simulation& s) {
                // The clock jumps by eight hours while the engine gets no tick in between; the
                // minute that follows gives it the chance to notice the new date.
                s.runUntil(QDateTime(kMonday, QTime(23, 0)));
                s.clock().setWallTime(QDateTime(kMonday.addDays(1), QTime(7, 0)));
                s.runFor(60000);
            },
            "07:00:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int reloads = 0;
        // The day's last item has started: the turn of midnight is not a clock set back.
        startAt(QDateTime(kMonday, QTime(22, 59, 30)), { item("22:50", "", "Çıkış Zili", "Bekle") });
        // The three hooks are, in order, closing programs, storing music positions and loading a
        // new day; the first two stay empty here. The last one replaces the work list with an
        // entry that has a day's name and no time, so nothing falls due after the reload.
        sim->engine().setHooks({ {}, {}, [&] {
                                    ++reloads;
                                    sim->state().workList = { WorkItem { {}, {}, "Salı", {}, {} } };
                                } });
        c.run(*sim);
        // The first case runs three minutes into the new day, so a reload repeated on later ticks
        // would be counted here.
        EXPECT_EQ(reloads, 1);
        // The first eight characters of a log line are its time. With no such line, value(0) is an
        // empty string and the comparison fails.
        EXPECT_EQ(events("new day").value(0).left(8), c.expectedReloadAt);
    }
}

// The clock leaves the schedule: set forward, set back, a suspend over several items, a daylight-saving step.
TEST_F(EngineDay, MissedMinutesAreSkippedAndLaterBellsRingOnTime)
{
    struct Case
    {
        const char* what;
        QTimeZone zone;
        QDate date;
        QString start;
        // Runs after the start and before the final stretch. Empty where the time zone itself
        // moves the clock.
        std::function<void(Simulation&, const QDate&, const QTimeZone&)> disturb;
        QString end;
        QStringList expectedItems;
        QStringList expectedSkips;
    };
    // Builds times in the zone of the case. The default zone of the machine need not have a change
    // on the night in question.
    auto at = [](const QDate& d, const QString& t, const QTimeZone& z) {
        return QDateTime(d, QTime::fromString(t, "HH:mm:ss"), z);
    };
    const QTimeZone local = QTimeZone::systemTimeZone();
    const QList<Case> cases = {
        { "clock set forward over one item", local, kMonday, "08:35:00",
            [&](Simulation& s, const QDate& d, const QTimeZone& z) {
                s.runUntil(at(d, "08:38:00", z));
                s.clock().setWallTime(at(d, "08:50:00", z));
            },
            "09:30:00", { "09:00:00 item 3 09:00 Öğretmen Zili", "09:20:00 item 4 09:20 Çıkış Zili" },
            { "08:50:00 skip item 2 08:40 Öğrenci Zili" } },
        { "suspended 08:30 to 09:20:30: the bell of the waking minute still rings", local, kMonday,
            "08:29:00",
            [&](Simulation& s, const QDate& d, const QTimeZone& z) {
                s.runUntil(at(d, "08:30:00", z));
                s.clock().setWallTime(at(d, "09:20:30", z));
            },
            "09:30:00", { "09:20:30 item 4 09:20 Çıkış Zili", "09:20:30 item 4 late by 30 s" },
            { "09:20:30 skip item 2 08:40 Öğrenci Zili", "09:20:30 skip item 3 09:00 Öğretmen Zili" } },
        { "clock set back after the 09:00 bell: the schedule follows the clock", local, kMonday, "08:59:00",
            [&](Simulation& s, const QDate& d, const QTimeZone& z) {
                s.runUntil(at(d, "09:05:00", z));
                s.clock().setWallTime(at(d, "08:50:00", z));
            },
            "09:30:00",
            { "09:00:00 item 3 09:00 Öğretmen Zili", "09:00:00 item 3 09:00 Öğretmen Zili",
                "09:20:00 item 4 09:20 Çıkış Zili" },
            {} },
        { "time sync steps back 2 s over the minute: no second bell", local, kMonday, "08:59:00",
            [&](Simulation& s, const QDate& d, const QTimeZone& z) {
                s.runUntil(at(d, "09:00:01", z));
                s.clock().setWallTime(at(d, "08:59:59", z));
            },
            "09:30:00", { "09:00:00 item 3 09:00 Öğretmen Zili", "09:20:00 item 4 09:20 Çıkış Zili" }, {} },
        { "daylight saving: 02:00 becomes 03:00", QTimeZone("Europe/Berlin"), QDate(2026, 3, 29), "01:59:00",
            {}, "03:30:00", { "03:00:00 item 4 03:00 Çıkış Zili" },
            { "03:00:00 skip item 2 02:10 Öğrenci Zili", "03:00:00 skip item 3 02:40 Öğretmen Zili" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The daylight-saving case is the one with another date. Its items have to lie around the
        // gap: 02:10 and 02:40 do not exist in that night, and 03:00 follows directly on 01:59.
        const bool night = c.date != kMonday;
        const WorkList items = night
            ? WorkList { item("02:10", "", "Öğrenci Zili", "Bekle"),
                  item("02:40", "", "Öğretmen Zili", "Bekle"), item("03:00", "", "Çıkış Zili", "Bekle") }
            : WorkList { item("08:40", "", "Öğrenci Zili", "Bekle"),
                  item("09:00", "", "Öğretmen Zili", "Bekle"), item("09:20", "", "Çıkış Zili", "Bekle") };
        const QString bell = file("zil.wav", 3000);
        startAt(at(c.date, c.start, c.zone), items, [&](ScheduleState& s) {
            s.models.settings.txtDersBasladi = s.models.settings.txtOgrtBasladi
                = s.models.settings.txtDersBitti = bell;
        });
        if (c.disturb)
            c.disturb(*sim, c.date, c.zone);
        // In the daylight-saving case, going from 01:59 to 03:30 takes 31 minutes of running time,
        // not 91.
        sim->runUntil(at(c.date, c.end, c.zone));
        // Setting the clock back by 15 minutes makes 09:00 come round again, so its bell is
        // expected twice, but a step back of 2 s must not repeat it. A late start adds a second
        // line that begins with "item".
        EXPECT_EQ(events("item "), c.expectedItems);
        QStringList skips;
        // The log adds a remark in brackets to a skipped item; just the part before it is
        // compared.
        for (const QString& line : events("skip item"))
            skips.append(line.section(" (", 0, 0));
        EXPECT_EQ(skips, c.expectedSkips);
        // Every bell is handed to the player within the tick that found it due.
        EXPECT_EQ(sim->player().plays().size(),
            c.expectedItems.size() - c.expectedItems.filter(" late by ").size());
    }
}

TEST_F(EngineDay, SkippedAmplifierItemStillSwitchesOnForTheWakingBell)
{
    const QString bell = file("zil.wav", 3000);
    const QString song = file("sarki.mp3", 200000);
    startAt("08:29:00",
        { item("08:40", kAmpOn, "Öğrenci Zili", "Bekle"), item("09:20", "", "Çıkış Zili", kBreakSong),
            item("09:30", "", "Öğrenci Zili", kAmpOff) },
        [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.settings.txtDersBasladi = s.models.settings.txtDersBitti = bell;
            s.models.ListeAra = { { "sarki" }, { song } };
        });
    runUntil("08:30:00");
    // Jumps over the 08:40 item, the one that would have switched the amplifier on, into the
    // minute of the 09:20 bell.
    sim->clock().setWallTime(QDateTime(kMonday, QTime(9, 20, 10)));
    runUntil("09:21:00");
    EXPECT_EQ(events("amp"), QStringList({ "09:20:10 amp on", "09:20:10 amp confirmed on" }));
    // The 08:40 bell is lost, but its amplifier action is made up for before the 09:20 bell. From
    // 09:20:10, 0.2 s and 0.5 s lead to the bell at 10.7, which ends at 13.7, and the song follows
    // at 14.2.
    EXPECT_EQ(plays(), QStringList({ "09:20:10 zil.wav", "09:20:14 sarki.mp3" }));
}

TEST_F(EngineDay, UnplayableFilesCountAsTheirEndWithoutEndlessRetries)
{
    // A length of -1 creates a file that the player reports as an error.
    const QString broken = file("bozuk.wav", -1);
    const QString bad1 = file("bozuk1.mp3", -1);
    const QString bad2 = file("bozuk2.mp3", -1);
    // 30 minutes are longer than the time left until 09:00, so a good song is started once and the
    // count of plays stays exact.
    const QString good = file("iyi.mp3", 1800000);
    // Names a file that is not created. Unlike a broken song, a missing one is not handed to the
    // player, hence 0 plays in the last case.
    const QString missing = m_dir.filePath("silindi.mp3");
    struct Case
    {
        const char* what;
        MusicList songs;
        int songPlaysExpected; // songs handed to the player
        QString expectedLast;
    };
    const QList<Case> cases = {
        { "a broken bell goes on with the music", { { "a", "b" }, { good, good } }, 1, "play" },
        { "every song broken: one pass, then silence", { { "a", "b" }, { bad1, bad2 } }, 2,
            "no song of the break list can be played" },
        { "every song missing: one pass, then silence", { { "a", "b" }, { missing, missing } }, 0,
            "every song of the break list is missing" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        startAt("08:39:50",
            { item("08:40", "", "Çıkış Zili", kBreakSong), item("09:00", "", "Öğrenci Zili", "Bekle") },
            [&](ScheduleState& s) {
                s.models.settings.txtDersBitti = broken;
                s.models.settings.txtDersBasladi = good;
                s.models.settings.cmbCikisCalSuresi = 5; // a hold on a broken file is dropped, not replayed
                s.models.ListeAra = c.songs;
            });
        runUntil("09:00:30");
        // The error counts as the end of the bell, so one attempt is made in spite of the hold of
        // 5.
        EXPECT_EQ(events("player error: " + broken).size(), 1);
        // The three cases give 1 + 1 + 1 = 3, 1 + 2 + 1 = 4 and 1 + 0 + 1 = 2 plays. An endless
        // retry would push the count up.
        EXPECT_EQ(events("play ").size(), 1 + c.songPlaysExpected + 1); // the broken bell, songs, 09:00 bell
        // Whatever became of the music, the next bell has to start on time.
        EXPECT_EQ(events("item 3 09:00").size(), 1);
        EXPECT_TRUE(events(c.expectedLast).size() >= 1);
    }
}

TEST_F(EngineDay, FailingStoreOfMusicPositionsDoesNotStopTheTick)
{
    const QString bell = file("zil.wav", 3000);
    startAt("08:39:00",
        { item("08:40", "", "Öğrenci Zili", "Bekle"), item("08:50", "", "Öğrenci Zili", "Bekle") },
        [&](ScheduleState& s) { s.models.settings.txtDersBasladi = bell; });
    int stores = 0;
    // The comma expression counts the call and returns false, which reports the storing as failed.
    sim->engine().setHooks({ {}, [&](int, int) { return ++stores, false; }, {} });
    runUntil("09:00:00");
    // One attempt for each of the two items: a failure is logged and not tried again on the
    // following ticks.
    EXPECT_EQ(stores, 2);
    EXPECT_EQ(events("music positions not stored").size(), 2);
    EXPECT_EQ(plays(), QStringList({ "08:40:00 zil.wav", "08:50:00 zil.wav" }));
    EXPECT_TRUE(sim->engine().TimerZamanKontrol().isActive());
}

TEST_F(EngineDay, AmplifierSwitchedOnByHandStaysOnThroughAutomaticOffs)
{
    const QString bell = file("zil.wav", 3000);
    startAt("08:39:00",
        { item("08:40", kAmpOn, "Öğrenci Zili", kAmpOff), item("08:50", kAmpOn, "Çıkış Zili", kAmpOff) },
        [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.settings.txtDersBasladi = s.models.settings.txtDersBitti = bell;
        });
    // Pressed before the first item, so the amplifier is already on when both items ask for it.
    // That is why the log has a single switching on.
    sim->amplifier().AnfiyiAcDugmesi();
    runUntil("09:00:00");
    // Both items end with an automatic off, which must not overrule the switch made by hand.
    EXPECT_TRUE(sim->amplifier().isOn());
    EXPECT_EQ(events("amp"), QStringList({ "08:39:00 amp on", "08:39:00 amp confirmed on" }));
    EXPECT_EQ(plays(), QStringList({ "08:40:00 zil.wav", "08:50:00 zil.wav" }));
    // Putting the position in step over an "Amfi Kapat" item leaves it on as well.
    sim->engine().DurumKontrol();
    runUntil("09:01:00");
    EXPECT_TRUE(events("amp off").isEmpty());
}

} // namespace

TEST_F(EngineDay, ListedProgramsAreClosedBeforeEverySoundButTheBellsOwnAnnouncement)
{
    const QString bell = file("ogrenci.wav", 4000);
    const QString after = file("derse.wav", 6000);
    const QString song = file("sarki.mp3", 60000);
    const QString notice = file("duyuru.wav", 3000);
    const QString now = file("simdi.wav", 2000);
    // The announcement at 08:42 ends the music and then switches the amplifier off, so the sound
    // played by hand at 08:43 needs a new switching on. That gives the second confirmation in the
    // expected order.
    startAt("08:39:00",
        { item("08:40", kAmpOn, "Öğrenci Zili", kBreakSong), item("08:42", "", "Anons1", kAmpOff) },
        [&](ScheduleState& s) {
            s.models.settings.chkOtoAnfi = true;
            s.models.settings.txtDersBasladi = bell;
            s.models.settings.chkDersBasladiAnons = true;
            s.models.settings.txtDersBasladiAnons = after;
            s.models.ListeAra = { { "sarki" }, { song } };
            s.models.ListViewAnons = { { "", "08:42", "Günlük", "6", notice } };
        });
    // The first hook closes the programs. Here it writes a line to the engine's own log, which
    // places it in order among the sounds and the amplifier's confirmations.
    sim->engine().setHooks({ [this] { sim->log().write("programs closed"); }, {}, {} });
    runUntil("08:43:00");
    sim->engine().SimdiCal(10, "", now);
    runUntil("08:43:05");
    QStringList order;
    for (const QString& line : sim->log().lines()) {
        // A log line has its time before the first tab; the rest is the text.
        const QString text = line.section(u'\t', 1);
        if (text == "programs closed" || text == "amp confirmed on")
            order.append(text);
        else if (text.startsWith("play "))
            order.append(QFileInfo(text.section(u' ', 1, 1)).fileName());
    }
    // After the amplifier is on and before each sound (the file is handed over half a second later); the
    // announcement after the bell goes on without a new closing.
    EXPECT_EQ(order,
        QStringList({ "amp confirmed on", "programs closed", "ogrenci.wav", "derse.wav", "programs closed",
            "sarki.mp3", "programs closed", "sarki.mp3", "programs closed", "duyuru.wav", "amp confirmed on",
            "programs closed", "simdi.wav" }));
}
