/*
 * Checks how special-bell tags are parsed, stored per profile and cleared, both in the database
 * and in a day grid. The store tests begin with a fresh database in which each cell already holds
 * a tag, so a write to a wrong row or column shows up as a difference. They take the rows that
 * must not change before the call and compare them again after it. The tag and grid tests work on
 * values in memory and need no database.
 */
#include "bell/engine/bell_settings.h"
#include "bell/engine/day_timetable.h"
#include "bell/engine/special_bells.h"
#include "bell/store/database.h"
#include "bell/store/schema_upgrade.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

const QString kQuoted = QStringLiteral("Sınav'lar");
const QString kOther = QStringLiteral("Ana Düzen");
const QString kTag = QStringLiteral("1|/okul/Öğretmen'in Zili.mp3|7|25|1|/okul/anons.wav|5|0");

// Two profiles with their 168 special-bell rows each, every cell holding a tag, and two rows of no profile.
struct SpecialBellRows
{
    TestDataFolder folder;
    Database db { folder.databasePath() };
    // Loading one day of a profile is enough to get its rows for the whole week: 2 profiles x 7
    // days x 24 rows = 336, and the two rows inserted below make the 338 checked at the end. The
    // order matters, because the UPDATE has no WHERE and must run after both loads but before the
    // INSERT, whose rows keep 'a', 'b' and 'c'.
    SpecialBellRows()
    {
        if (!db.open() || !upgradeSchema(db))
            throw std::runtime_error("fixture database");
        for (const QString& profile : { kQuoted, kOther }) {
            DayTimetable day;
            if (!loadDayAtStart(db, ProfileCondition::named(profile), 0, day))
                throw std::runtime_error("special-bell rows");
        }
        bool ok = false;
        db.run("UPDATE TABLEOZELZIL SET OGRENCI = ?, OGRETMEN = ?, CIKIS = ?", { kTag, kTag, kTag }, &ok);
        db.run("INSERT INTO TABLEOZELZIL (GUN, DERS, OGRENCI, OGRETMEN, CIKIS, DUZEN) VALUES"
               " ('CRS', '12', 'a', 'b', 'c', NULL), ('CRS', '12', 'a', 'b', 'c', '')");
        if (!ok || rows("1=1").size() != 338)
            throw std::runtime_error("special-bell tags");
    }
    // "GUN|DERS|DUZEN|OGRENCI|OGRETMEN|CIKIS" of the rows that match where, in a fixed order.
    QStringList rows(const QString& where) const
    {
        // IFNULL keeps a NULL owner apart from an empty one in the text. DERS is stored as text,
        // so without the CAST row 12 would sort before row 3. The sort uses the column itself, and
        // SQLite puts NULL first, so the '<null>' row comes before the row with the empty owner.
        return queryRows(folder.databasePath(),
            QString("SELECT GUN, DERS, IFNULL(DUZEN, '<null>'), OGRENCI, OGRETMEN, CIKIS FROM TABLEOZELZIL "
                    "WHERE %1 ORDER BY GUN, CAST(DERS AS INTEGER), DUZEN")
                .arg(where));
    }
};

} // namespace

TEST(SpecialBellTag, ReadsEightFieldsAndWritesThemBackUnchanged)
{
    const struct
    {
        const char* text;
        SpecialBellTag tag;
    } cases[] = {
        { "1|/okul/Öğretmen'in Zili.mp3|7|25|1|/okul/anons.wav|5|0",
            { true, "/okul/Öğretmen'in Zili.mp3", 7, 25, true, "/okul/anons.wav", 5, 0 } },
        { "0||0|0|0||10|15", { false, "", 0, 0, false, "", 10, 15 } },
        // Out of the lists' ranges: kept as stored; the window shows the first entry.
        { "1|/a.wav|7|3|1|/b.wav|5|16", { true, "/a.wav", 7, 3, true, "/b.wav", 5, 16 } },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        // Parsing and writing are checked against each other: the fields must equal the expected
        // tag, and text() must give back the same characters, so loading and saving a tag does not
        // alter the stored cell.
        const std::optional<SpecialBellTag> parsed = SpecialBellTag::parse(text);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_EQ(*parsed, c.tag);
        EXPECT_EQ(parsed->text(), text);
    }
    // The longest choice of the list is an hour.
    EXPECT_EQ(
        specialDurationSeconds(SpecialBellTag::parse(QString::fromUtf8(cases[0].text))->duration), 3600);
}

TEST(SpecialBellTag, RefusesATextThatIsNotEightFieldsOfTheirKind)
{
    // In order: an empty text, two fields, seven fields, nine fields, a bar inside a path (which
    // splits it and also gives nine fields), a word for a number, an empty number, a word for the
    // flag, and a number with a letter behind it. A path that contains a bar can therefore not be
    // stored in a tag.
    for (const char* text : { "", "x|a", "1|/a.wav|7|3|1|/b.wav|5", "1|/a.wav|7|3|1|/b.wav|5|0|0",
             "1|/a|b.wav|7|3|1|/b.wav|5|0", "1|/a.wav|yedi|3|0||7|0", "1|/a.wav|7||0||7|0",
             "evet|/a.wav|7|3|0||7|0", "1|/a.wav|7|3|0||7|0x" })
        EXPECT_FALSE(SpecialBellTag::parse(QString::fromUtf8(text)).has_value()) << text;
}

TEST(SpecialBellStore, SaveWritesOneColumnOfOneRowOfTheProfile)
{
    const struct
    {
        const char* what;
        QString profile;
        QString day;
        int row;
        BellCell kind;
        // The value is stored as given, not parsed first: kTag + "x" ends in "0x", which
        // SpecialBellTag::parse refuses, and the save must still succeed.
        QString value;
        // This is SQL text, so the quote in the profile name is doubled here, while the profile
        // field above holds the plain name.
        QString where; // the rows that change
        QString expected; // each of them after the save
    } cases[] = {
        { "teacher bell, quoted profile", kQuoted, "CRS", 3, BellCell::Teacher, kTag + "x",
            "GUN='CRS' AND DERS='3' AND DUZEN='Sınav''lar'",
            "CRS|3|Sınav'lar|" + kTag + '|' + kTag + "x|" + kTag },
        { "exit bell of row 12, disabled: empty", kOther, "PAZAR", 12, BellCell::Exit, "",
            "GUN='PAZAR' AND DERS='12' AND DUZEN='Ana Düzen'",
            "PAZAR|12|Ana Düzen|" + kTag + '|' + kTag + '|' },
        { "student bell of row 24", kQuoted, "PZT", 24, BellCell::Student, "0|x|1|2|0||3|4",
            "GUN='PZT' AND DERS='24' AND DUZEN='Sınav''lar'",
            "PZT|24|Sınav'lar|0|x|1|2|0||3|4|" + kTag + '|' + kTag },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SpecialBellRows f;
        // NOT (...) also covers the row whose owner is NULL: its day or lesson already differs in
        // each case, which makes the AND false rather than NULL.
        const QStringList others = f.rows("NOT (" + c.where + ")");
        ASSERT_TRUE(saveSpecialBell(f.db, c.profile, c.day, c.row, c.kind, c.value));
        EXPECT_EQ(f.rows(c.where), QStringList { c.expected });
        EXPECT_EQ(f.rows("NOT (" + c.where + ")"), others);
    }
}

TEST(SpecialBellStore, WithoutAProfileSaveAndResetWriteTheRowsOfNoProfileAlsoThoseWithoutAnOwner)
{
    SpecialBellRows f;
    // Without IFNULL the comparison would be NULL for the row without an owner, and NOT NULL is
    // still NULL, so that row would drop out of the results below. NOT binds more loosely than IN,
    // so the prefix needs no brackets.
    const QString profiles = "IFNULL(DUZEN, '') IN ('Sınav''lar', 'Ana Düzen')";
    const QStringList named = f.rows(profiles);
    ASSERT_TRUE(saveSpecialBell(f.db, "", "CRS", 12, BellCell::Teacher, "1|/z.wav|7|0|0||7|0"));
    EXPECT_EQ(f.rows("NOT " + profiles),
        QStringList({ "CRS|12|<null>|a|1|/z.wav|7|0|0||7|0|c", "CRS|12||a|1|/z.wav|7|0|0||7|0|c" }));
    // The reset runs after the save on the same two rows, so it has to clear the new teacher tag
    // as well as the 'a' and 'c' that were there from the start.
    ASSERT_TRUE(resetSpecialBells(f.db, "", { "CRS" }));
    EXPECT_EQ(f.rows("NOT " + profiles), QStringList({ "CRS|12|<null>|||", "CRS|12||||" }));
    EXPECT_EQ(f.rows(profiles), named);
}

TEST(SpecialBellStore, SaveRefusesADayOrRowOutsideTheTable)
{
    SpecialBellRows f;
    const QString before = dumpDatabase(f.folder.databasePath());
    // Days are known by their short codes such as PZT, and rows run from 1 to 24, so 0 and 25 lie
    // just outside on either side.
    const std::pair<QString, int> cells[] = { { "PAZARTESI", 3 }, { "", 3 }, { "PZT", 0 }, { "PZT", 25 } };
    for (const auto& [day, row] : cells)
        EXPECT_FALSE(saveSpecialBell(f.db, kQuoted, day, row, BellCell::Student, ""))
            << day.toStdString() << row;
    // One unknown day refuses the whole list. PZT is valid and its cells are full, so a reset that
    // began before checking all the days would show in the dump.
    EXPECT_FALSE(resetSpecialBells(f.db, kQuoted, { "PZT", "Pazartesi" }));
    EXPECT_EQ(dumpDatabase(f.folder.databasePath()), before);
}

TEST(SpecialBellStore, ResetEmptiesTheGivenDaysOfTheProfileOnly)
{
    SpecialBellRows f;
    const QString days = "GUN IN ('CTESI', 'PAZAR') AND DUZEN = 'Sınav''lar'";
    const QStringList others = f.rows("NOT (" + days + ")");
    ASSERT_TRUE(resetSpecialBells(f.db, kQuoted, { "CTESI", "PAZAR" }));
    const QStringList reset = f.rows(days);
    // Two days of 24 rows. The size is asserted first, since the loop below would pass on an empty
    // list.
    ASSERT_EQ(reset.size(), 48);
    for (const QString& row : reset)
        EXPECT_TRUE(row.endsWith("|Sınav'lar|||")) << row.toStdString();
    EXPECT_EQ(f.rows("NOT (" + days + ")"), others);
}

TEST(SpecialBellStore, AResetThatFailsMidwayLeavesEveryRowAsItWas)
{
    SpecialBellRows f;
    bool ok = false;
    // RAISE(ABORT) undoes only the statement that fired it and leaves an open transaction open, so
    // rows changed by earlier statements come back only if the reset rolls them back. CRS stands
    // third of the five days, with others before and after it.
    f.db.run("CREATE TRIGGER fail_here BEFORE UPDATE ON TABLEOZELZIL WHEN NEW.GUN = 'CRS' "
             "BEGIN SELECT RAISE(ABORT, 'engellendi'); END",
        {}, &ok);
    ASSERT_TRUE(ok);
    // Taken after the trigger is created, so the trigger itself is no difference.
    const QString before = dumpDatabase(f.folder.databasePath());
    EXPECT_FALSE(resetSpecialBells(f.db, kQuoted, { "PZT", "SALI", "CRS", "PRS", "CUMA" }));
    EXPECT_TRUE(f.db.lastError().contains("engellendi")) << f.db.lastError().toStdString();
    EXPECT_EQ(dumpDatabase(f.folder.databasePath()), before);
}

TEST(SpecialBellTags, GridResetEmptiesEveryTagOrOnlyDisablesIt)
{
    DayTimetable day;
    // One cell of each kind: an enabled tag, a tag that is already disabled, and a text that is no
    // tag at all.
    day.rows[0].OgrnTag = kTag;
    day.rows[11].BitirTag = "0|/a.wav|3|4|0||7|0";
    day.rows[23].BaslaTag = "x";
    const struct
    {
        bool keepDisabled;
        QStringList tags; // the three cells above afterwards
    } cases[] = {
        { false, { "", "", "" } },
        { true, { "0" + kTag.mid(1), "0|/a.wav|3|4|0||7|0", "0" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keepDisabled);
        DayTimetable grid = day;
        clearSpecialBellTags(grid, c.keepDisabled);
        EXPECT_EQ(
            QStringList({ grid.rows[0].OgrnTag, grid.rows[11].BitirTag, grid.rows[23].BaslaTag }), c.tags);
        int nonEmpty = 0;
        for (const DaySlot& slot : grid.rows) {
            nonEmpty += int(!slot.OgrnTag.isEmpty()) + int(!slot.BaslaTag.isEmpty())
                + int(!slot.BitirTag.isEmpty());
            EXPECT_FALSE(isActiveSpecialBell(slot.OgrnTag) || isActiveSpecialBell(slot.BaslaTag)
                || isActiveSpecialBell(slot.BitirTag));
        }
        // Cells that were empty must stay empty when tags are only disabled. A "0" written into
        // each cell would give 72 instead of 3.
        EXPECT_EQ(nonEmpty, c.keepDisabled ? 3 : 0);
    }
}
