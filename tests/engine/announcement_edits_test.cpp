/*
 * Checks how announcements are edited and stored per profile: the date text that a kind and a
 * picked day turn into, the row built from the chosen values, and the save that replaces one
 * profile's rows together with its switch. The first two groups need no database. The save tests
 * build a temporary database through AnnouncementRows, call saveAnnouncements and look at the
 * result with raw SQL, in part also through loadAnnouncements. The raw view shows the rows of
 * other profiles too, which a load for one profile leaves out.
 */
#include "bell/engine/announcement_edits.h"
#include "bell/engine/work_list.h"
#include "bell/store/database.h"
#include "bell/store/profile_operations.h"
#include "bell/store/profiles.h"
#include "bell/store/schema_upgrade.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/test_database.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// The apostrophe makes this name a probe for quoting: the SQL literals below have to double it, as
// in 'Sınav''lar', while the functions under test receive it plain.
const QString kQuoted = QStringLiteral("Sınav'lar");
const QString kMain = QStringLiteral("Ana Düzen");
const QString kAmplifierOff = QString::fromUtf8(kAmplifierOffCommand);

// "TARIH|SAAT|SUREC|SEVIYE|SES_DOSYASI" of each row.
QStringList texts(const QList<AnnouncementRow>& rows)
{
    QStringList out;
    for (const AnnouncementRow& row : rows)
        out << QStringList { row.TARIH, row.SAAT, row.SUREC, row.SEVIYE, row.SES_DOSYASI }.join(u'|');
    return out;
}

// The main profile and "Sınav'lar" with a settings row and two announcements each, and a settings row and
// an announcement of no profile.
struct AnnouncementRows
{
    // Members are built in this order and destroyed in reverse: the folder has to exist before the
    // path is taken from it, and the database object goes before the folder that holds its file.
    TestDataFolder folder;
    QString path = folder.databasePath();
    Database db { path };
    QString quotedFile = folder.file("Müdür'ün Anonsu.wav");

    // Throws when a step fails, because a fatal gtest assertion cannot be used in a constructor.
    AnnouncementRows()
    {
        bool created = false;
        // The order of the steps matters: copyProfile needs the main profile as its source, and
        // the SQL first duplicates the main settings row, then finds that duplicate by the highest
        // rowid to clear its owner. The last UPDATE sets ANONSCAL to 1 in the whole table, so that
        // a save with false shows up as a change to 0.
        if (!db.open() || !upgradeSchema(db) || !createMainProfileOnFirstStart(db, &created)
            || !copyProfile(db, kMain, kQuoted) || !writeFile(quotedFile, {})
            || !execSql(path,
                "INSERT INTO TABLEAYARLAR SELECT * FROM TABLEAYARLAR WHERE DUZEN = 'Ana Düzen';"
                "UPDATE TABLEAYARLAR SET DUZEN = NULL, ANONSCAL = 1 WHERE rowid = (SELECT MAX(rowid) FROM "
                "TABLEAYARLAR);"
                "UPDATE TABLEAYARLAR SET ANONSCAL = 1;"
                "INSERT INTO TABLEANONS VALUES ('-', '07:00', 'Günlük', '5', 'Amfiyi Aç', 'Ana Düzen');"
                "INSERT INTO TABLEANONS VALUES ('Cuma', '15:00', 'Haftalık', '6', 'Amfiyi Kapat', "
                "'Ana Düzen');"
                "INSERT INTO TABLEANONS VALUES ('-', '09:00', 'Günlük', '4', 'Amfiyi Aç', 'Sınav''lar');"
                "INSERT INTO TABLEANONS VALUES ('1. Günü', '09:30', 'Aylık', '4', 'Amfiyi Aç', "
                "'Sınav''lar');"
                "INSERT INTO TABLEANONS VALUES ('-', '08:00', 'Günlük', '3', 'Amfiyi Aç', NULL)"))
            throw std::runtime_error("fixture announcements");
    }
    // Every announcement row with its owner, in stored order.
    QStringList stored(const QString& where = "1=1") const
    {
        // A NULL owner prints as <null> and an empty one as nothing, which keeps the two apart. In
        // the conditions passed in, DUZEN IS NOT 'x' keeps rows with a NULL owner, whereas DUZEN
        // <> 'x' drops them, since a comparison with NULL is not true in SQL.
        return queryRows(path,
            "SELECT TARIH, SAAT, SUREC, SEVIYE, SES_DOSYASI, IFNULL(DUZEN, '<null>') FROM TABLEANONS WHERE "
                + where + " ORDER BY rowid");
    }
    QStringList switches() const
    {
        // Sorting NULL as an empty string puts the row of no profile first.
        return queryRows(
            path, "SELECT IFNULL(DUZEN, '<null>'), ANONSCAL FROM TABLEAYARLAR ORDER BY IFNULL(DUZEN, '')");
    }
    QStringList loaded(const ProfileCondition& profile)
    {
        QList<AnnouncementRow> rows;
        // The loader asks about files through this callback, answered here from the disk; that is
        // why the fixture really creates quotedFile, empty as it is.
        if (!loadAnnouncements(db, profile, rows, [](const QString& file) { return QFile::exists(file); }))
            throw std::runtime_error("load announcements");
        return texts(rows);
    }
};

} // namespace

// Ties the key to the matching. 15 March 2026 is a Sunday, so "Haftalık" gives "Pazar", which has
// to match Sunday the 22nd and not Monday the 16th. The last case rules out a loose text
// comparison: "5. Günü" is also the tail of "15. Günü", yet must not fall on the 15th.
TEST(AnnouncementDateKey, EachKindGivesTheKeyTheWorkListFindsOnItsDaysOnly)
{
    const struct
    {
        const char* kind;
        QDate picked;
        const char* key;
        QDate fallsOn;
        QDate notOn; // invalid: every day is one of it
    } cases[] = {
        { "Bir Kez", QDate(2026, 3, 5), "05.03.2026", QDate(2026, 3, 5), QDate(2027, 3, 5) },
        { "Günlük", QDate(2026, 3, 15), "-", QDate(2026, 12, 16), {} },
        { "Günlük", QDate(2031, 1, 1), "-", QDate(2026, 3, 15), {} },
        { "Haftalık", QDate(2026, 3, 15), "Pazar", QDate(2026, 3, 22), QDate(2026, 3, 16) },
        { "Haftalık", QDate(2026, 12, 16), "Çarşamba", QDate(2027, 1, 6), QDate(2026, 12, 17) },
        { "Aylık", QDate(2026, 3, 15), "15. Günü", QDate(2026, 7, 15), QDate(2026, 7, 16) },
        { "Aylık", QDate(2026, 1, 5), "5. Günü", QDate(2026, 2, 5), QDate(2026, 2, 15) },
    };
    for (const auto& c : cases) {
        const QString kind = QString::fromUtf8(c.kind);
        SCOPED_TRACE(c.kind + (" " + c.picked.toString(Qt::ISODate).toStdString()));
        EXPECT_EQ(announcementDateKey(kind, c.picked), QString::fromUtf8(c.key));
        const std::optional<AnnouncementRow> row
            = buildAnnouncement(kind, c.picked, QTime(10, 40), 7, QStringLiteral("/okul/anons.wav"));
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->TARIH, QString::fromUtf8(c.key));
        EXPECT_TRUE(announcementFallsOn(*row, c.fallsOn));
        if (c.notOn.isValid()) {
            EXPECT_FALSE(announcementFallsOn(*row, c.notOn));
        }
    }
    // Another kind has no key and makes no row.
    for (const char* unknown : { "Yıllık", "bir kez", "" }) {
        SCOPED_TRACE(unknown);
        // Qt treats a null and an empty string as equal, so this accepts either. "bir kez" shows
        // that the case of a kind counts.
        EXPECT_EQ(announcementDateKey(QString::fromUtf8(unknown), QDate(2026, 3, 15)), QString());
        EXPECT_FALSE(
            buildAnnouncement(QString::fromUtf8(unknown), QDate(2026, 3, 15), QTime(8, 0), 5, "/a.wav"));
    }
}

TEST(BuildAnnouncement, TakesTheTextsAsTheyAreAndNeedsAFile)
{
    const std::optional<AnnouncementRow> row
        = buildAnnouncement("Günlük", QDate(2026, 3, 15), QTime(7, 5, 42), 10, " /okul/Müdür'ün Anonsu.wav");
    ASSERT_TRUE(row.has_value());
    // The seconds are dropped (07:05:42 gives 07:05), the hour keeps its leading zero, and the
    // space in front of the path survives. A path of blanks is refused below, but a real one must
    // not be trimmed.
    EXPECT_EQ(texts({ *row }), QStringList { "-|07:05|Günlük|10| /okul/Müdür'ün Anonsu.wav" });
    EXPECT_EQ(
        texts({ buildAnnouncement("Bir Kez", QDate(2026, 3, 15), QTime(23, 59), 0, kAmplifierOff).value() }),
        QStringList { "15.03.2026|23:59|Bir Kez|0|Amfiyi Kapat" });
    for (const char* empty : { "", "   " }) {
        EXPECT_FALSE(buildAnnouncement("Günlük", QDate(2026, 3, 15), QTime(8, 0), 5, empty)) << empty;
    }
}

TEST(SaveAnnouncements, ReplacesTheProfilesRowsInListOrderAndLeavesTheOthersAlone)
{
    AnnouncementRows f;
    // The baseline is the two main rows and the one with a NULL owner, which IS NOT lets through.
    const QStringList others = f.stored("DUZEN IS NOT 'Sınav''lar'");
    // Out of time order, an amplifier command with no file of that name, a name with quotes.
    const QList<AnnouncementRow> rows = {
        { "-", "12:00", "Günlük", "7", f.quotedFile },
        { "Pazar", "08:00", "Haftalık", "2", kAmplifierOff },
        { "15. Günü", "10:15", "Aylık", "10", f.quotedFile },
    };
    ASSERT_TRUE(saveAnnouncements(f.db, ProfileCondition::named(kQuoted), rows, false));
    EXPECT_EQ(f.loaded(ProfileCondition::named(kQuoted)), texts(rows));
    EXPECT_EQ(f.stored("DUZEN = 'Sınav''lar'").value(0), "-|12:00|Günlük|7|" + f.quotedFile + "|Sınav'lar");
    EXPECT_EQ(f.stored("DUZEN IS NOT 'Sınav''lar'"), others);
    // Of the three settings rows, the saved profile's alone goes from 1 to 0.
    EXPECT_EQ(f.switches(), (QStringList { "<null>|1", "Ana Düzen|1", "Sınav'lar|0" }));

    // A second save in the reverse order reads back reversed: the order is the list's, not the insertion's.
    const QList<AnnouncementRow> reversed(rows.rbegin(), rows.rend());
    ASSERT_TRUE(saveAnnouncements(f.db, ProfileCondition::named(kQuoted), reversed, true));
    EXPECT_EQ(f.loaded(ProfileCondition::named(kQuoted)), texts(reversed));
    EXPECT_EQ(f.switches(), (QStringList { "<null>|1", "Ana Düzen|1", "Sınav'lar|1" }));
}

TEST(SaveAnnouncements, AnEmptyListDeletesTheRowsAndStillStoresTheSwitch)
{
    AnnouncementRows f;
    // There is nothing to insert here, so a save that returned early on an empty list would leave
    // both the old rows and the old switch.
    ASSERT_TRUE(saveAnnouncements(f.db, ProfileCondition::named(kMain), {}, false));
    EXPECT_EQ(f.stored("DUZEN = 'Ana Düzen'"), QStringList());
    // The fixture's five announcements less the two of the main profile.
    EXPECT_EQ(f.stored().size(), 3);
    EXPECT_EQ(f.switches(), (QStringList { "<null>|1", "Ana Düzen|0", "Sınav'lar|1" }));
}

TEST(SaveAnnouncements, WithNoProfileWritesTheRowsOfNoProfile)
{
    AnnouncementRows f;
    const QStringList named = f.stored("DUZEN <> ''");
    const QList<AnnouncementRow> rows = { { "-", "13:00", "Günlük", "8", kAmplifierOff } };
    ASSERT_TRUE(saveAnnouncements(f.db, ProfileCondition::noProfile(), rows, false));
    // The fixture's row had a NULL owner; the new one has an empty owner, seen in the bare '|' at
    // the end. Deleting for no profile therefore has to catch NULL, and loading has to find the
    // empty text as well.
    EXPECT_EQ(f.stored("DUZEN IS NULL OR DUZEN = ''"), QStringList { "-|13:00|Günlük|8|Amfiyi Kapat|" });
    EXPECT_EQ(f.loaded(ProfileCondition::noProfile()), texts(rows));
    EXPECT_EQ(f.stored("DUZEN <> ''"), named);
    EXPECT_EQ(f.switches(), (QStringList { "<null>|0", "Ana Düzen|1", "Sınav'lar|1" }));
}

TEST(SaveAnnouncements, AStatementThatFailsLeavesEverythingAsItWas)
{
    // The first trigger strikes at the second row, when the first is already inserted; the other
    // strikes at the switch. Deleting, inserting and switching need one transaction, or a failure
    // at either place would leave part of the save behind.
    const char* triggers[] = {
        "CREATE TRIGGER fail_here BEFORE INSERT ON TABLEANONS WHEN NEW.SEVIYE = '2' "
        "BEGIN SELECT RAISE(ABORT, 'engellendi'); END",
        "CREATE TRIGGER fail_here BEFORE UPDATE ON TABLEAYARLAR BEGIN SELECT RAISE(ABORT, 'engellendi'); END",
    };
    for (const char* trigger : triggers) {
        SCOPED_TRACE(trigger);
        // Both triggers have the same name, so each needs a fresh database. The fixture must also
        // be complete before the trigger exists, as its own UPDATE would be aborted by the second
        // one.
        AnnouncementRows f;
        bool ok = false;
        f.db.run(trigger, {}, &ok);
        ASSERT_TRUE(ok);
        // Dumped once the trigger is in place, so that a difference can come from the save alone.
        const QString before = dumpDatabase(f.path);
        const QList<AnnouncementRow> rows = { { "-", "12:00", "Günlük", "7", kAmplifierOff },
            { "-", "12:30", "Günlük", "2", kAmplifierOff } };
        EXPECT_FALSE(saveAnnouncements(f.db, ProfileCondition::named(kQuoted), rows, false));
        EXPECT_TRUE(f.db.lastError().contains("engellendi")) << f.db.lastError().toStdString();
        EXPECT_EQ(dumpDatabase(f.path), before);
    }
}
