// Items whose sounds meet: a hold that reaches into the next item, items of one minute, the power-off minute
// on a bell's minute, the minute the program starts in or the day turns in, and music at the power-off
// minute. Each case is a bell a school would miss, hear twice or hear cut.
#include "bell/amplifier/simulated_board.h"
#include "tests/engine/engine_day.h"

using namespace tanvolet;
using namespace tanvolet::enginetest;

namespace {

class ItemTiming : public EngineDay
{
protected:
    int playsOf(const QString& name) const { return static_cast<int>(plays().filter(" " + name).size()); }
};

const QString kAnnouncementTime = "Günlük";

} // namespace

// A held sound is never restarted by the tick and no item is dropped: an item of a later minute starts at its
// minute and cuts the hold; an item of the held sound's own minute waits for the hold to end.
TEST_F(ItemTiming, AHoldReachingIntoTheNextItemIsNeverRestartedAndNoItemIsLost)
{
    // The student bell (15 s) and its announcement held 50 s: the announcement runs from 08:40:15 into 08:41.
    const QString student = file("ogrenci.wav", 15000);
    const QString notice = file("ders-basladi.wav", 60000);
    const QString teacher = file("ogretmen.wav", 12000);
    startAt("08:39:50",
        { item("08:40", "", "Öğrenci Zili", "Bekle"), item("08:41", "", "Öğretmen Zili", "Bekle") },
        [&](ScheduleState& s) {
            s.models.settings.txtDersBasladi = student;
            s.models.settings.cmbOgrnCalSuresi = 11; // 15 s
            s.models.settings.chkDersBasladiAnons = true;
            s.models.settings.txtDersBasladiAnons = notice;
            s.models.settings.cmbOgrnCalSuresiAnons = 15; // 50 s
            s.models.settings.txtOgrtBasladi = teacher;
        });
    runUntil("08:43:00");
    EXPECT_EQ(plays(),
        QStringList({ "08:40:00 ogrenci.wav", "08:40:15 ders-basladi.wav", "08:41:00 ogretmen.wav" }));
    EXPECT_EQ(events("hold cut"), QStringList({ "08:41:00 hold cut by item 3" }));
    EXPECT_TRUE(events("skip").isEmpty());

    // The same with an announcement of the bell's own minute: it waits for the held sound, then plays.
    const QString daily = file("duyuru.wav", 6000);
    startAt("08:39:50", { item("08:40", "", "Öğrenci Zili", "Bekle"), item("08:40", "", "Anons1", "Bekle") },
        [&](ScheduleState& s) {
            s.models.settings.txtDersBasladi = student;
            s.models.settings.cmbOgrnCalSuresi = 13; // 30 s: the 15 s bell plays twice
            s.models.ListViewAnons = { { "", "08:40", kAnnouncementTime, "6", daily } };
        });
    runUntil("08:42:00");
    EXPECT_EQ(
        plays(), QStringList({ "08:40:00 ogrenci.wav", "08:40:16 ogrenci.wav", "08:40:30 duyuru.wav" }));
    EXPECT_EQ(events("item 3 late"), QStringList({ "08:40:30 item 3 late by 30 s" }));
    EXPECT_TRUE(events("skip").isEmpty());
    EXPECT_TRUE(events("hold cut").isEmpty());
}

// Items of one minute each sound to their end: the next one starts when the sound before it ends.
TEST_F(ItemTiming, ItemsOfOneMinuteNeverCutEachOther)
{
    const QString teacher = file("ogretmen.wav", 12000);
    const QString first = file("birinci.wav", 8000);
    const QString second = file("ikinci.wav", 6000);
    startAt("09:03:50",
        { item("09:04", "", "Öğretmen Zili", "Bekle"), item("09:04", "", "Anons1", "Bekle"),
            item("09:04", "", "Anons2", "Bekle"), item("09:10", "", "Öğretmen Zili", "Bekle") },
        [&](ScheduleState& s) {
            s.models.settings.txtOgrtBasladi = teacher;
            s.models.ListViewAnons = { { "", "09:04", kAnnouncementTime, "6", first },
                { "", "09:04", kAnnouncementTime, "6", second } };
        });
    runUntil("09:11:00");
    EXPECT_EQ(plays(),
        QStringList({ "09:04:00 ogretmen.wav", "09:04:13 birinci.wav", "09:04:21 ikinci.wav",
            "09:10:00 ogretmen.wav" }));
    // Nothing was stopped before its end.
    EXPECT_TRUE(events("stop").isEmpty()) << events("stop").join('\n').toStdString();
}

// The power-off minute on the last exit bell's minute: the bell and the announcement of that minute ring,
// then the end of the day comes; no music starts after the bell.
TEST_F(ItemTiming, ThePowerOffMinuteOnTheLastBellsMinuteComesAfterItsSounds)
{
    const QString exitBell = file("cikis.wav", 12000);
    const QString notice = file("duyuru.wav", 7000);
    const QString song = file("sarki.mp3", 45000);
    startAt("15:39:50",
        { item("15:40", "", "Çıkış Zili", kBreakSong), item("15:40", "", "Anons1", kBreakSong),
            item("15:40", "", "Bilg.Kapat", "") },
        [&](ScheduleState& s) {
            s.models.settings.txtDersBitti = exitBell;
            s.models.ListViewAnons = { { "", "15:40", kAnnouncementTime, "6", notice } };
            s.models.ListeAra = { { "sarki" }, { song } };
        });
    runUntil("15:45:00");
    EXPECT_EQ(plays(), QStringList({ "15:40:00 cikis.wav", "15:40:13 duyuru.wav" }));
    EXPECT_EQ(events("end-of-day"), QStringList({ "15:40:20 end-of-day" }));
}

// Music that plays when the power-off minute comes stops there, and nothing starts until the user chooses
// to keep the computer on; then the schedule goes on (here a bell after the power-off minute).
TEST_F(ItemTiming, MusicStopsAtThePowerOffMinuteAndNothingStartsUntilTheUserGoesOn)
{
    const QString exitBell = file("cikis.wav", 4000);
    const QString song = file("sarki.mp3", 45000);
    const QString bell = file("ogrenci.wav", 4000);
    startAt("15:39:50",
        { item("15:40", "", "Çıkış Zili", kBreakSong), item("15:50", "", "Öğrenci Zili", "Bekle"),
            item("15:41", "", "Bilg.Kapat", "") },
        [&](ScheduleState& s) {
            s.models.settings.txtDersBitti = exitBell;
            s.models.settings.txtDersBasladi = bell;
            s.models.ListeAra = { { "bir", "iki" }, { song, song } };
        });
    int ends = 0;
    QObject::connect(&sim->engine(), &BellEngine::endOfDay, [&] { ++ends; });
    runUntil("15:45:00");
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(events("end-of-day"), QStringList({ "15:41:00 end-of-day" }));
    EXPECT_EQ(plays().last(), "15:40:50 sarki.mp3");
    EXPECT_NE(sim->player().state(), Player::State::Playing);
    // The user keeps the computer on: the music goes on, and the next bell rings.
    sim->engine().resumeAfterEndOfDay();
    runUntil("15:51:00");
    EXPECT_EQ(ends, 1);
    ASSERT_GE(plays().size(), 5);
    EXPECT_EQ(plays()[3], "15:45:00 sarki.mp3");
    EXPECT_EQ(plays().last(), "15:50:00 ogrenci.wav");
}

// A bell of the minute the program starts in still rings, and a reload later in that minute (a save) does
// not ring it again.
TEST_F(ItemTiming, ABellOfTheStartsMinuteRingsOnceEvenAfterAReloadInThatMinute)
{
    const QString bell = file("ogrenci.wav", 4000);
    startAt("08:50:15",
        { item("08:45", "", "Öğrenci Zili", "Bekle"), item("08:50", "", "Öğrenci Zili", "Bekle"),
            item("09:00", "", "Öğrenci Zili", "Bekle") },
        [&](ScheduleState& s) { s.models.settings.txtDersBasladi = bell; });
    runUntil("08:50:40");
    EXPECT_EQ(plays(), QStringList({ "08:50:15 ogrenci.wav" }));
    sim->engine().DurumKontrol(); // the list built again after a save
    runUntil("09:00:30");
    EXPECT_EQ(plays(), QStringList({ "08:50:15 ogrenci.wav", "09:00:00 ogrenci.wav" }));
}

// The day's reload comes at 00:00, and bells at 00:00 and 00:01 ring.
TEST_F(ItemTiming, BellsAtMidnightRingAfterTheDaysReload)
{
    const QString bell = file("ogrenci.wav", 4000);
    startAt("23:59:30",
        { item("00:00", "", "Öğrenci Zili", "Bekle"), item("00:01", "", "Öğrenci Zili", "Bekle") },
        [&](ScheduleState& s) { s.models.settings.txtDersBasladi = bell; });
    sim->runUntil(QDateTime(kMonday.addDays(1), QTime(0, 2)));
    EXPECT_EQ(events("new day"), QStringList({ "00:00:00 new day 2026-12-15: loading the schedule again" }));
    EXPECT_EQ(plays(), QStringList({ "00:00:00 ogrenci.wav", "00:01:00 ogrenci.wav" }));
}

// A bell held back by the other program rings when the hold is lifted within its minute, and a play-now held
// for its playing time does not start again meanwhile: the bell cuts it.
TEST_F(ItemTiming, ABellHeldBackWhileAPlayNowIsHeldRingsWhenReleasedAndCutsTheHold)
{
    const QString bell = file("ogrenci.wav", 4000);
    const QString talk = file("konusma.wav", 400000);
    startAt("08:40:00", { item("08:41", "", "Öğrenci Zili", "Bekle") },
        [&](ScheduleState& s) { s.models.settings.txtDersBasladi = bell; });
    runUntil("08:40:30");
    sim->engine().SimdiCal(6, "300", talk);
    runUntil("08:40:50");
    sim->state().CalaniKesme = true; // the other program plays
    runUntil("08:41:20");
    sim->state().CalaniKesme = false; // ... and has ended within the bell's minute
    runUntil("08:42:30");
    EXPECT_EQ(plays(), QStringList({ "08:40:30 konusma.wav", "08:41:20 ogrenci.wav" }));
    EXPECT_EQ(events("hold cut"), QStringList({ "08:41:20 hold cut by item 2" }));
    EXPECT_TRUE(events("skip").isEmpty());
}

// Sounds of one minute that run past the minute: every item of that minute still sounds, in order, and the
// power-off minute comes after them; an item of a later minute rings at its minute, and what of the earlier
// minute still waited then is given up with a line that says so.
TEST_F(ItemTiming, SoundsOfAMinuteThatRunPastItKeepTheirOrderUntilALaterItemsMinute)
{
    const QString bell = file("zil.wav", 4000);
    const QString longNotice = file("uzun.wav", 70000);
    const QString eight = file("sekiz.wav", 8000);
    const QString five = file("bes.wav", 5000);
    {
        SCOPED_TRACE("three announcements after a bell, the first one 70 s");
        startAt("08:39:50",
            { item("08:40", "", "Öğrenci Zili", "Bekle"), item("08:40", "", "Anons1", "Bekle"),
                item("08:40", "", "Anons2", "Bekle"), item("08:40", "", "Anons3", "Bekle"),
                item("08:45", "", "Öğretmen Zili", "Bekle") },
            [&](ScheduleState& s) {
                s.models.settings.txtDersBasladi = s.models.settings.txtOgrtBasladi = bell;
                s.models.ListViewAnons = { { "", "08:40", kAnnouncementTime, "6", longNotice },
                    { "", "08:40", kAnnouncementTime, "6", eight },
                    { "", "08:40", kAnnouncementTime, "6", five } };
            });
        runUntil("08:46:00");
        EXPECT_EQ(plays(),
            QStringList({ "08:40:00 zil.wav", "08:40:05 uzun.wav", "08:41:15 sekiz.wav", "08:41:24 bes.wav",
                "08:45:00 zil.wav" }));
        EXPECT_TRUE(events("skip").isEmpty()) << events("skip").join('\n').toStdString();
        EXPECT_TRUE(events("stop").isEmpty()) << events("stop").join('\n').toStdString();
    }
    {
        SCOPED_TRACE(
            "the power-off minute on an exit bell whose held announcement runs into the next minute");
        startAt("08:40:50", { item("08:41", "", "Çıkış Zili", "Bekle"), item("08:41", "", "Bilg.Kapat", "") },
            [&](ScheduleState& s) {
                s.models.settings.txtDersBitti = bell;
                s.models.settings.cmbCikisCalSuresi = 15; // 50 s
                s.models.settings.chkDersBittiAnons = true;
                s.models.settings.txtDersBittiAnons = five;
                s.models.settings.cmbCikisCalSuresiAnons = 15; // 50 s
            });
        runUntil("08:45:00");
        EXPECT_EQ(events("end-of-day"), QStringList({ "08:42:40 end-of-day" }));
        EXPECT_TRUE(events("skip").isEmpty()) << events("skip").join('\n').toStdString();
        // The held announcement was never stopped and started again by a tick.
        EXPECT_TRUE(events("stop").isEmpty()) << events("stop").join('\n').toStdString();
    }
    {
        SCOPED_TRACE(
            "a held bell announcement reaching into the teacher bell's minute, two announcements waiting");
        startAt("08:39:50",
            { item("08:40", "", "Öğrenci Zili", "Bekle"), item("08:40", "", "Anons1", "Bekle"),
                item("08:40", "", "Anons2", "Bekle"), item("08:41", "", "Öğretmen Zili", "Bekle") },
            [&](ScheduleState& s) {
                s.models.settings.txtDersBasladi = bell;
                s.models.settings.cmbOgrnCalSuresi = 15; // 50 s
                s.models.settings.chkDersBasladiAnons = true;
                s.models.settings.txtDersBasladiAnons = five;
                s.models.settings.cmbOgrnCalSuresiAnons = 15; // 50 s
                s.models.settings.txtOgrtBasladi = eight;
                s.models.ListViewAnons = { { "", "08:40", kAnnouncementTime, "6", five },
                    { "", "08:40", kAnnouncementTime, "6", five } };
            });
        runUntil("08:42:00");
        EXPECT_EQ(events("item 5"), QStringList({ "08:41:00 item 5 08:41 Öğretmen Zili" }));
        EXPECT_EQ(plays().last(), "08:41:00 sekiz.wav");
        EXPECT_EQ(events("skip"),
            QStringList(
                { "08:41:00 skip item 3 08:40 Anons1 (the sounds of its minute lasted until item 5's minute)",
                    "08:41:00 skip item 4 08:40 Anons2 (the sounds of its minute lasted until item 5's "
                    "minute)" }));
    }
}

// An amplifier row of a minute is answered by the board before the next item of that minute starts: the
// answer, or the end of a held bell's last replay, never runs the stages of an item that already plays or
// whose amplifier is still settling.
TEST_F(ItemTiming, AnAnnouncementAfterAnAmplifierRowOfItsMinuteIsNotCut)
{
    for (const char* row : { "Amfiyi Aç", "Amfiyi Kapat" }) {
        SCOPED_TRACE(row);
        const QString bell = file("zil.wav", 4000);
        const QString eight = file("sekiz.wav", 8000);
        startAt("08:39:50",
            { item("08:40", kAmpOn, "Öğrenci Zili", kAmpOff), item("08:40", kAmpOn, "Anons1", kAmpOff),
                item("08:40", kAmpOn, "Anons2", kAmpOff) },
            [&](ScheduleState& s) {
                s.models.settings.chkOtoAnfi = true;
                s.models.settings.cmbAmfiBekleme = 2;
                s.models.settings.txtDersBasladi = bell;
                s.models.settings.cmbOgrnCalSuresi = 13; // 30 s
                s.models.ListViewAnons = { { "", "08:40", kAnnouncementTime, "6", row },
                    { "", "08:40", kAnnouncementTime, "6", eight } };
            });
        runUntil("08:42:00");
        const QStringList eights = plays().filter("sekiz.wav");
        ASSERT_EQ(eights.size(), 1);
        // Nothing stopped the announcement before its end.
        for (const QString& stop : events("stop")) {
            EXPECT_FALSE(stop.left(8) >= eights[0].left(8) && stop.left(8) < "08:40:42")
                << stop.toStdString();
        }
        EXPECT_TRUE(events("skip").isEmpty()) << events("skip").join('\n').toStdString();
    }
}

// The power-off minute waits for an item of its minute that waits for the amplifier (a board answering late),
// also past the minute, and it stops a sound of an earlier minute still held, giving up what of that minute
// still waited.
TEST_F(ItemTiming, ThePowerOffMinuteWaitsForItsItemsAmplifierAndStopsAnEarlierMinutesHold)
{
    const QString bell = file("zil.wav", 4000);
    const QString notice = file("duyuru.wav", 8000);
    {
        SCOPED_TRACE("the exit bell of the power-off minute waits for a late board");
        startAt("08:40:50",
            { item("08:41", kAmpOn, "Çıkış Zili", kAmpOff), item("08:41", "", "Bilg.Kapat", "") },
            [&](ScheduleState& s) {
                s.models.settings.chkOtoAnfi = true;
                s.models.settings.txtDersBitti = bell;
            });
        sim->board().setBehaviour(SimulatedBoard::Behaviour::Late);
        runUntil("08:44:00");
        ASSERT_EQ(plays().size(), 1);
        EXPECT_EQ(events("end-of-day").size(), 1);
        EXPECT_GT(events("end-of-day").value(0).left(8), plays()[0].left(8));
        EXPECT_TRUE(events("skip").isEmpty()) << events("skip").join('\n').toStdString();
    }
    {
        SCOPED_TRACE("a bell held from the minute before, an announcement of that minute still waiting");
        startAt("08:39:50",
            { item("08:40", "", "Öğrenci Zili", "Bekle"), item("08:40", "", "Anons1", "Bekle"),
                item("08:41", "", "Bilg.Kapat", "") },
            [&](ScheduleState& s) {
                s.models.settings.txtDersBasladi = bell;
                s.models.settings.cmbOgrnCalSuresi = 15; // 50 s, then its announcement
                s.models.settings.chkDersBasladiAnons = true;
                s.models.settings.txtDersBasladiAnons = bell;
                s.models.settings.cmbOgrnCalSuresiAnons = 15; // 50 s: into 08:41
                s.models.ListViewAnons = { { "", "08:40", kAnnouncementTime, "6", notice } };
            });
        runUntil("08:43:00");
        EXPECT_EQ(events("end-of-day"), QStringList({ "08:41:00 end-of-day" }));
        EXPECT_EQ(
            events("skip"), QStringList({ "08:41:00 skip item 3 08:40 Anons1 (the power-off minute came)" }));
        EXPECT_EQ(events("hold cut"), QStringList({ "08:41:00 hold cut by the power-off minute" }));
        EXPECT_LT(plays().last().left(8), QString("08:41:00"));
        EXPECT_NE(sim->player().state(), Player::State::Playing);
    }
}

// The clock set forward past a later bell while items of a minute wait for its sounds: all of them are given
// up with their reasons, and the next bell rings at its minute.
TEST_F(ItemTiming, AClockSetForwardDuringAWaitSkipsWhatPassedAndRingsTheNextBellOnTime)
{
    const QString bell = file("zil.wav", 4000);
    const QString notice = file("duyuru.wav", 8000);
    startAt("08:39:50",
        { item("08:40", "", "Öğrenci Zili", "Bekle"), item("08:40", "", "Anons1", "Bekle"),
            item("08:41", "", "Öğretmen Zili", "Bekle"), item("08:45", "", "Çıkış Zili", "Bekle") },
        [&](ScheduleState& s) {
            s.models.settings.txtDersBasladi = s.models.settings.txtOgrtBasladi
                = s.models.settings.txtDersBitti = bell;
            s.models.settings.cmbOgrnCalSuresi = 15; // 50 s
            s.models.ListViewAnons = { { "", "08:40", kAnnouncementTime, "6", notice } };
        });
    runUntil("08:40:25");
    sim->clock().setWallTime(QDateTime(kMonday, QTime(8, 42, 55)));
    runUntil("08:46:00");
    EXPECT_EQ(events("skip"),
        QStringList(
            { "08:42:55 skip item 3 08:40 Anons1 (the sounds of its minute lasted until item 5's minute)",
                "08:42:55 skip item 4 08:41 Öğretmen Zili (its minute passed without a tick: clock change, "
                "suspend or busy)" }));
    EXPECT_TRUE(plays().filter("duyuru.wav").isEmpty());
    EXPECT_EQ(plays().last(), "08:45:00 zil.wav");
}
