/*
 * Checks what the loaders make of database rows: a day's times and special bells, the bell
 * settings, the music lists and the announcements. Each database test builds its own StoreFixture,
 * writes rows by SQL, calls a loader with a ProfileCondition that selects the rows, and compares
 * the structure it filled. Structures are often given values beforehand, to show what a load
 * overwrites and what it leaves alone.
 */
#include "bell/engine/bell_settings.h"
#include "bell/engine/day_timetable.h"
#include "bell/engine/schedule_lists.h"
#include "bell/store/database.h"
#include "bell/store/schema_upgrade.h"
#include "tests/support/printers.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// The folder must be declared before the database, whose path comes from it. The constructor
// throws because GoogleTest's ASSERT macros return from the function and cannot be used in a
// constructor.
struct StoreFixture
{
    TestDataFolder folder;
    Database db { folder.databasePath() };
    StoreFixture()
    {
        // The || keeps the order: the schema is upgraded only when the database has opened.
        if (!db.open() || !upgradeSchema(db))
            throw std::runtime_error("fixture database");
    }
    // Works by the file's path and not through db, so the loaders have to find in the file what
    // was written there.
    bool sql(const QString& statements) const { return execSql(folder.databasePath(), statements); }
};

// Stands in for a look at the disk: paths under /var/ count as present, others as gone. The tests
// need no sound files.
const auto kExists = [](const QString& path) { return path.startsWith("/var/"); };

} // namespace

TEST(DayTimetable, NewProfileShowsAnEmptyDayAndGetsItsSpecialBellRowsOnce)
{
    StoreFixture f;
    ASSERT_TRUE(f.sql("UPDATE TABLESAATSALI SET DUZEN = 'Yeni'"));
    DayTimetable day;
    // A leftover from another day; the load has to clear it.
    day.rows[3].Ogrn = "11:11";
    ASSERT_TRUE(loadDayAtStart(f.db, ProfileCondition::named("Yeni"), 1, day));
    for (const DaySlot& slot : day.rows) {
        // Three empty times of "__:__" in a row.
        EXPECT_EQ(slot.Ogrn + slot.Basla + slot.Bitir, "__:____:____:__");
        EXPECT_FALSE(slot.OgrnChk || slot.BaslaChk || slot.BittiChk || slot.TeneffusChk);
        EXPECT_FALSE(isActiveSpecialBell(slot.OgrnTag));
    }
    const QString db = f.folder.databasePath();
    // 7 days with 24 lessons each make 168 rows. The count of distinct day and lesson pairs is the
    // same, so no pair occurs twice.
    EXPECT_EQ(
        queryRows(
            db, "SELECT COUNT(*), COUNT(DISTINCT GUN || '-' || DERS) FROM TABLEOZELZIL WHERE DUZEN = 'Yeni'"),
        QStringList { "168|168" });
    // The second load finds the rows and adds none.
    ASSERT_TRUE(loadDayAtStart(f.db, ProfileCondition::named("Yeni"), 1, day));
    EXPECT_EQ(queryRows(db, "SELECT COUNT(*) FROM TABLEOZELZIL"), QStringList { "168" });
    // Without a profile in force nothing is created.
    ASSERT_TRUE(loadDayAtStart(f.db, ProfileCondition::noProfile(), 0, day));
    EXPECT_EQ(queryRows(db, "SELECT COUNT(*) FROM TABLEOZELZIL"), QStringList { "168" });
}

TEST(DayTimetable, ReadsTimesFlagsAndSpecialBellTagsOfTheWeekday)
{
    StoreFixture f;
    // SAATCHECK holds four flags per lesson, 24 x 4 = 96 characters: 4 new ones, 88 kept from
    // position 5, and 4 new ones. "1011" gives lesson 1 all but BaslaChk, and "0010" gives lesson
    // 24 only BittiChk. The PZT row has the same lesson number as the first CUMA row, so a load
    // that ignored the day could pick up its 'x|a'.
    ASSERT_TRUE(
        f.sql("UPDATE TABLESAATCUMA SET DUZEN = 'Ana', OGRN1 = '08:30', BASLA1 = '08:40', BITIR1 = '09:20',"
              " BITIR24 = '17:30', OOGRN1 = '1|/eski.wav|7|0|0||7|0',"
              " SAATCHECK = '1011' || substr(SAATCHECK, 5, 88) || '0010';"
              "INSERT INTO TABLEOZELZIL (GUN, DERS, OGRENCI, OGRETMEN, CIKIS, DUZEN) VALUES"
              " ('CUMA', '1', '', '1|/var/ozel.mp3|5|2|0||7|0', '0|/var/ozel.mp3|5|2|0||7|0', 'Ana');"
              "INSERT INTO TABLEOZELZIL (GUN, DERS, OGRENCI, OGRETMEN, CIKIS, DUZEN) VALUES"
              " ('PZT', '1', 'x|a', '', '', 'Ana');"
              "INSERT INTO TABLEOZELZIL (GUN, DERS, OGRENCI, OGRETMEN, CIKIS, DUZEN) VALUES"
              " ('CUMA', '2', '1|/var/ozel.mp3|5', '', '', 'Ana')"));
    DayTimetable day;
    // The loaders count weekdays from Monday as 0, so 4 is CUMA.
    ASSERT_TRUE(loadDayAtStart(f.db, ProfileCondition::named("Ana"), 4, day));
    const DaySlot& first = day.rows[0];
    EXPECT_EQ(
        QStringList({ first.Ogrn, first.Basla, first.Bitir }), QStringList({ "08:30", "08:40", "09:20" }));
    EXPECT_TRUE(first.OgrnChk);
    EXPECT_FALSE(first.BaslaChk);
    EXPECT_TRUE(first.BittiChk && first.TeneffusChk);
    // The special-bell rows replace the older tag columns.
    EXPECT_EQ(first.OgrnTag, "");
    // The two stored tags differ only in their first field: 1 is an active bell, 0 is not.
    EXPECT_TRUE(isActiveSpecialBell(first.BaslaTag));
    EXPECT_FALSE(isActiveSpecialBell(first.BitirTag));
    EXPECT_EQ(day.rows[23].Bitir, "17:30");
    EXPECT_TRUE(day.rows[23].BittiChk);
    EXPECT_FALSE(isActiveSpecialBell("x|a"));
    EXPECT_FALSE(isActiveSpecialBell(""));
    // A tag cut short is no special bell, and the load names it for the log.
    EXPECT_FALSE(isActiveSpecialBell(day.rows[1].OgrnTag));
    // The report gives the day, the lesson and the tag as stored. The 'x|a' of PZT is missing from
    // it because only the loaded day is looked at.
    EXPECT_EQ(day.brokenTags, QStringList { "CUMA 2 '1|/var/ozel.mp3|5'" });
}

TEST(DayTimetable, DayButtonReadsOnlyTheWorkingProfilesRowAndNamesTheDay)
{
    StoreFixture f;
    // Two rows for the same day, one with NULL as its profile and one with an empty text. SQL does
    // not treat them as equal, and each loader below finds a different one.
    ASSERT_TRUE(f.sql("UPDATE TABLESAATSALI SET DUZEN = NULL, OGRN1 = '07:00';"
                      "INSERT INTO TABLESAATSALI (OGRN1, DUZEN) VALUES ('07:30', '')"));
    DayTimetable atStart;
    ASSERT_TRUE(loadDayAtStart(f.db, ProfileCondition::noProfile(), 1, atStart));
    EXPECT_EQ(atStart.rows[0].Ogrn, "07:00");
    EXPECT_EQ(atStart.lblGun, "");

    DayTimetable button;
    // The second argument is the working profile, here the empty text, so the 07:30 row is read
    // although the condition says that no profile is in force.
    ASSERT_TRUE(loadDayForButton(f.db, "", ProfileCondition::noProfile(), 1, button));
    EXPECT_EQ(button.rows[0].Ogrn, "07:30");
    EXPECT_EQ(button.lblGun, "Salı");
}

TEST(GunAdi, NamesWeekdaysFromMondayAndFallsBackToSunday)
{
    // Here Monday is 1, unlike the day loaders, where it is 0: Salı is 2 in this function and 1
    // there. The values 0 and 8 lie outside the week and give Pazar, like 7.
    const QStringList names
        = { "Pazar", "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar", "Pazar" };
    for (int weekday = 0; weekday <= 8; ++weekday)
        EXPECT_EQ(GunAdi(weekday), names[weekday]) << weekday;
}

TEST(BellSettings, LoadsTheRowByTheConversionRules)
{
    StoreFixture f;
    ASSERT_TRUE(f.sql(
        "UPDATE TABLEAYARLAR SET DUZEN = 'Ana', OGRNZILSURESI = '16', OGRTZILSURESI = '15',"
        " BITTIZILSURESI = NULL, OGRNZILSURESIANONS = 'abc', DERSBASLADIPATH = '/var/zil.wav',"
        " OGRTBASLADIPATH = '/silindi.wav', SIMDI = '/var/marş.mp3', ZEMINRENGI = '', DUGMERENGI = NULL,"
        " GRUPZEMINRENGI = '8454143', CIN = NULL, OTOANFI = 1, COMPORT = '3', AMFIBEKLEME = '20',"
        " OGRNSEVIYE = 0, OGRTSEVIYE = 10, ARASONCALAN = 4, DERSBITTI = 0, DERSBITTIANONS = '1',"
        " OGRTBASLADI = 0, OGRTBASLADIANONS = '0'"));
    // The three values set before the load show its different effects: ChkCin comes out still on
    // though CIN is NULL, the duration goes from 5 to 0, and the old path is emptied.
    BellSettings s;
    s.ChkCin = true;
    s.cmbOgrnCalSuresiAnons = 5;
    s.txtOgrtBasladi = "eski";
    ASSERT_TRUE(loadBellSettings(f.db, ProfileCondition::named("Ana"), s, kExists));
    // 15 is taken as stored, while 16 and NULL both end as 0.
    EXPECT_EQ(s.cmbOgrnCalSuresi, 0);
    EXPECT_EQ(s.cmbOgretmenCalSuresi, 15);
    EXPECT_EQ(s.cmbCikisCalSuresi, 0);
    EXPECT_EQ(s.cmbOgrnCalSuresiAnons, 0); // not a number: the list's first entry
    EXPECT_EQ(s.txtDersBasladi, "/var/zil.wav");
    // The stored file counts as gone, so the path is dropped instead of kept.
    EXPECT_EQ(s.txtOgrtBasladi, "");
    EXPECT_EQ(s.txtSimdi, "/var/marş.mp3");
    // An empty or a NULL colour gets a default of its own; a stored one is passed on as text.
    EXPECT_EQ(s.ZEMINRENGI, "&H80FFFF");
    EXPECT_EQ(s.DUGMERENGI, "&H80C0FF");
    EXPECT_EQ(s.GRUPZEMINRENGI, "8454143");
    EXPECT_TRUE(s.ChkCin);
    EXPECT_TRUE(s.chkOtoAnfi);
    EXPECT_EQ(s.cmbComPort, 3);
    EXPECT_EQ(s.cmbAmfiBekleme, 0);
    // A stored 0 is a level like any other and is not replaced.
    EXPECT_EQ(s.SesOgrn, 0);
    EXPECT_EQ(s.SesOgrt, 10);
    EXPECT_EQ(s.AraSonCalan, 4);
    EXPECT_TRUE(s.chkDersBasladi && s.chkAradaCal && !s.chkDersteCal);
    // An announcement brings its bell on; a bell without one stays as stored.
    EXPECT_TRUE(s.chkDersBitti && s.chkDersBittiAnons);
    EXPECT_FALSE(s.chkOgrtBasladi || s.chkOgrtBasladiAnons);

    BellSettings untouched;
    untouched.SesAra = 3;
    // No row has this profile: the load reports failure and the 3 set before is still there.
    EXPECT_FALSE(loadBellSettings(f.db, ProfileCondition::named("Yok"), untouched, kExists));
    EXPECT_EQ(untouched.SesAra, 3);
}

TEST(ScheduleLists, KeepStoredOrderAndDropRowsWhoseFileIsGone)
{
    StoreFixture f;
    // The rows go in with Üç before Bir, so sorting by name or by path would turn the expected
    // order round.
    ASSERT_TRUE(f.sql("INSERT INTO TABLELISTEARA VALUES ('Üç', '/var/3.mp3', 'Ana');"
                      "INSERT INTO TABLELISTEARA VALUES ('Bir', '/var/1.mp3', 'Ana');"
                      "INSERT INTO TABLELISTEARA VALUES ('Silindi', '/yok.mp3', 'Ana');"
                      "INSERT INTO TABLELISTEARA VALUES ('Başka', '/var/b.mp3', 'Diğer');"
                      "INSERT INTO TABLEANONS VALUES ('-', '10:00:00', 'Günlük', '7', 'Amfiyi Aç', 'Ana');"
                      "INSERT INTO TABLEANONS VALUES ('-', '10:05', 'Günlük', '7', '/yok.mp3', 'Ana');"
                      "INSERT INTO TABLEANONS VALUES ('-', '10:10', 'Günlük', '6', '/var/a.mp3', 'Ana')"));
    MusicList list;
    ASSERT_TRUE(loadMusicList(f.db, ProfileCondition::named("Ana"), MusicKind::Break, list, kExists));
    // Names and paths belong together by index, so a dropped row has to vanish from both lists.
    EXPECT_EQ(list.names, (QStringList { "Üç", "Bir" }));
    EXPECT_EQ(list.paths, (QStringList { "/var/3.mp3", "/var/1.mp3" }));

    QList<AnnouncementRow> rows;
    ASSERT_TRUE(loadAnnouncements(f.db, ProfileCondition::named("Ana"), rows, kExists));
    // "Amfiyi Aç" is no path that kExists accepts, yet its row stays, whereas the one with
    // /yok.mp3 is dropped.
    ASSERT_EQ(rows.size(), 2);
    // Stored as "10:00:00"; the seconds are cut off.
    EXPECT_EQ(rows[0].SAAT, "10:00");
    EXPECT_EQ(rows[0].SES_DOSYASI, "Amfiyi Aç");
    EXPECT_EQ(rows[1].SEVIYE, "6");
}
