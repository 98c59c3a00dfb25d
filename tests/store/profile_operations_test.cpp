/*
 * Tests creating, copying, deleting, marking as main and editing profiles, where a profile is a
 * row in TABLEDUZEN plus the rows in other tables that carry its name in DUZEN. The fixture fills
 * three profiles with values that differ by profile, row and column, so a row that is lost, mixed
 * up or moved to the wrong owner shows. A typical test takes snapshots with profileRows, rowsOf
 * and rowsNotOf, runs one operation and compares again, which also proves that other profiles were
 * left alone. The snapshots must therefore be taken before the operation.
 */
#include "bell/store/database.h"
#include "bell/store/profile_operations.h"
#include "bell/store/schema.h"
#include "tests/support/printers.h"
#include "tests/support/test_database.h"

#include <QHash>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

const QString kMain = "Ana Düzen";
const QString kDated = "Karne Haftası";
// The apostrophe would break any statement that pastes the name into its SQL text.
const QString kQuoted = "Öğretmenler'in Günü";
// Not created by SetUp, so tests can use it as a free name for a new, copied or renamed profile.
const QString kOther = "İçişleri";
const QString kSpecialBells = "TABLEOZELZIL";

// Every table whose rows belong to a profile, the special bells included.
QStringList ownedTables()
{
    // profileTables leaves the special bells out, and the tests rely on the difference: copy and
    // delete work on profileTables alone, while an edit must move the special bells as well.
    return profileTables() + QStringList { kSpecialBells };
}

// Leaving out DUZEN lets rows of two profiles be compared directly, as after a copy or a rename. A
// table not in the schema gives an empty list.
QStringList columnsWithoutOwner(const QString& table)
{
    QStringList columns;
    for (const TableDef& def : deliveredSchema()) {
        if (def.name != table)
            continue;
        for (const ColumnDef& column : def.columns) {
            if (column.name != "DUZEN")
                columns.append(column.name);
        }
    }
    return columns;
}

class ProfileOperations : public ::testing::Test
{
protected:
    // Three profiles, each with rows in every table whose every column holds a value of that profile only.
    void SetUp() override
    {
        // The delivered settings and day rows belong to no named profile and would otherwise mix
        // with the rows made here.
        for (const QString& table : ownedTables())
            ASSERT_TRUE(execSql(path, "DELETE FROM " + table));
        // The order matters: this is the first row in each table, the one a new profile takes the
        // shared constants from, and the seeds 1 to 3 keep the values of the profiles apart.
        addProfile(kMain, "01.01.2000", "01.01.2100", "Geçerli", 1);
        addProfile(kDated, "15.06.2026", "20.06.2026", "-", 2);
        addProfile(kQuoted, "01.01.2000", "01.01.2100", "-", 3);
        ASSERT_TRUE(db.open());
    }

    void addProfile(
        const QString& name, const QString& from, const QString& to, const QString& mark, int seed)
    {
        queryRows(path, "INSERT INTO TABLEDUZEN VALUES (?,?,?,?)", { name, from, to, mark });
        for (const TableDef& def : deliveredSchema()) {
            if (!ownedTables().contains(def.name))
                continue;
            // Settings and day tables hold one row for a profile. The others get two, so that a
            // wrong row order can be noticed.
            const bool onePerProfile = def.name == "TABLEAYARLAR" || dayTables().contains(def.name);
            for (int row = 0; row < (onePerProfile ? 1 : 2); ++row) {
                QStringList columns;
                QStringList marks;
                QVariantList values;
                // An integer is built from seed, row and column index: seed 2, row 1, index 3
                // gives 2103. A text column becomes name/seed/row, such as SAAT/2/1. Day tables
                // have more than 100 columns, but with a single row their indexes cannot run into
                // those of a next row.
                for (qsizetype i = 0; i < def.columns.size(); ++i) {
                    const ColumnDef& column = def.columns[i];
                    columns << column.name;
                    marks << "?";
                    if (column.name == "DUZEN")
                        values << name;
                    else if (column.type == ColumnType::Integer)
                        values << seed * 1000 + row * 100 + int(i);
                    else
                        values << QString("%1/%2/%3").arg(column.name).arg(seed).arg(row);
                }
                queryRows(path,
                    "INSERT INTO " + def.name + " (" + columns.join(',') + ") VALUES (" + marks.join(',')
                        + ")",
                    values);
            }
        }
    }

    // Ordered by rowid, so the list also shows whether a profile kept its place.
    QStringList profileRows() const { return queryRows(path, "SELECT * FROM TABLEDUZEN ORDER BY rowid"); }

    // The owner's rows of table, without the owner column, in stored order.
    QStringList rowsOf(const QString& table, const QString& owner) const
    {
        return queryRows(path,
            "SELECT " + columnsWithoutOwner(table).join(',') + " FROM " + table
                + " WHERE DUZEN = ? ORDER BY rowid",
            { owner });
    }

    // Every row of the owned tables that belongs to none of owners.
    QStringList rowsNotOf(const QStringList& owners) const
    {
        // The owner is selected ahead of all columns so that section can cut it off at the first
        // bar; owner names must not contain a bar. A row whose DUZEN is NULL has the owner
        // "<null>", and an empty owners list returns everything.
        QStringList out;
        for (const QString& table : ownedTables()) {
            for (const QString& row : queryRows(path, "SELECT DUZEN, * FROM " + table + " ORDER BY rowid")) {
                if (!owners.contains(row.section('|', 0, 0)))
                    out << table + ": " + row;
            }
        }
        return out;
    }

    // Members are built in this order, and path needs folder while db needs path, so the three
    // must not be rearranged.
    TestDataFolder folder;
    QString path = folder.databasePath();
    Database db { path };
};

TEST_F(ProfileOperations, ANewProfileRingsTheDeliveredBellsAMissingOneIsStoredAsEmptyText)
{
    ASSERT_TRUE(createProfile(
        db, "Yaz Okulu", { "/okul/Ziller/OgrenciZili.wav", "/okul/Ziller/Öğretmen'in.wav", {} }));
    // The third bell path was passed as a null QString. IS NULL must give 0 and the value must be
    // empty, since a NULL in the column would read differently from empty text.
    EXPECT_EQ(queryRows(path,
                  "SELECT DERSBASLADI, OGRTBASLADI, DERSBITTI, DERSBASLADIPATH, OGRTBASLADIPATH, "
                  "DERSBITTIPATH IS NULL, DERSBITTIPATH FROM TABLEAYARLAR WHERE DUZEN = ?",
                  { "Yaz Okulu" }),
        QStringList { "1|1|1|/okul/Ziller/OgrenciZili.wav|/okul/Ziller/Öğretmen'in.wav|0|" });
}

TEST_F(ProfileOperations, NewProfileGetsTheNewProfileRowsAndNothingElse)
{
    const QStringList profiles = profileRows();
    const QStringList others = rowsNotOf({});
    ASSERT_TRUE(createProfile(db, kOther));

    EXPECT_EQ(profileRows(), profiles + QStringList { "İçişleri|01.01.2000|01.01.2100|-" });
    // Named columns get the new-profile values; the constants shared by every profile come from the rows
    // there are (the first one).
    const QString constants
        = "OTOANFI,COMPORT,AMFIBEKLEME,CIN,OTOMATIK,HAFTAICI,HAFTASONU,ZEMINRENGI,DUGMERENGI,GRUPZEMINRENGI";
    // Takes the settings columns apart from the shared constants. DUZEN is added back at the end,
    // which is why the expected row closes with the profile's name.
    QStringList named;
    for (const QString& column : columnsWithoutOwner("TABLEAYARLAR") + QStringList { "DUZEN" }) {
        if (!constants.split(',').contains(column))
            named << column;
    }
    EXPECT_EQ(queryRows(path, "SELECT " + named.join(',') + " FROM TABLEAYARLAR WHERE DUZEN = ?", { kOther }),
        QStringList { "0|1|1|1|1||||7|7|7|7|7|0||0|0|7|7|0|0|0|0|0|0|7|7|7||||0|0|0|0|İçişleri" });
    const QString constantsOf = "SELECT " + constants + " FROM TABLEAYARLAR WHERE DUZEN = ?";
    EXPECT_EQ(queryRows(path, constantsOf, { kOther }), queryRows(path, constantsOf, { kMain }));
    // Guards the comparison above: had the first constant been 0 in the source row too, a plain
    // default could pass for a copied value.
    EXPECT_FALSE(queryRows(path, constantsOf, { kMain }).value(0).startsWith("0|"));
    // One day row without its owner: 72 times, one text of 96 zeros, then 72 empty texts, 145
    // fields in all.
    const QStringList emptyDay
        = { (QStringList(72, "__:__") + QStringList { QString(96, '0') } + QStringList(72, "")).join('|') };
    for (const QString& table : dayTables())
        EXPECT_EQ(rowsOf(table, kOther), emptyDay) << table.toStdString();
    for (const char* table : { "TABLEANONS", "TABLELISTEARA", "TABLELISTEDERS", "TABLEOZELZIL" })
        EXPECT_EQ(rowsOf(table, kOther), QStringList()) << table;
    EXPECT_EQ(rowsNotOf({ kOther }), others);
}

TEST_F(ProfileOperations, CopyIsAnUndatedProfileWithEverySettingTimetableListAndAnnouncementButNoSpecialBells)
{
    const QString copy = "Öğretmenler'in Günü (2)";
    // A row without profile is claimed by the copy, after it in stored order.
    ASSERT_TRUE(execSql(path,
        "INSERT INTO TABLELISTEARA (SARKIISIMARA, SARKIPATHARA, DUZEN) VALUES "
        "('Sahipsiz', '/s.mp3', NULL)"));
    const QStringList profiles = profileRows();
    // The ownerless row is left out of the snapshot because the copy will take it over, so it is
    // missing from the later one as well.
    const QStringList others = rowsNotOf({ "<null>" });
    ASSERT_TRUE(copyProfile(db, kQuoted, copy));

    EXPECT_EQ(profileRows(), profiles + QStringList { copy + "|01.01.2000|01.01.2100|-" });
    for (const QString& table : profileTables()) {
        QStringList expected = rowsOf(table, kQuoted);
        // The claimed row is older than the copied ones and keeps its lower rowid, so it comes
        // first.
        if (table == "TABLELISTEARA")
            expected.prepend("Sahipsiz|/s.mp3");
        EXPECT_EQ(rowsOf(table, copy), expected) << table.toStdString();
    }
    EXPECT_EQ(rowsOf(kSpecialBells, copy), QStringList());
    EXPECT_EQ(rowsNotOf({ copy }), others);
}

TEST_F(ProfileOperations, DeleteRemovesTheProfileFromEveryTableButKeepsItsSpecialBells)
{
    const QStringList specialBells = rowsOf(kSpecialBells, kDated);
    QStringList profiles = profileRows();
    // Index 1 is kDated, the second profile added by SetUp.
    profiles.removeAt(1);
    const QStringList others = rowsNotOf({ kDated });
    ASSERT_TRUE(deleteProfile(db, kDated));

    EXPECT_EQ(profileRows(), profiles);

    for (const QString& table : profileTables())
        EXPECT_EQ(rowsOf(table, kDated), QStringList()) << table.toStdString();
    EXPECT_EQ(rowsOf(kSpecialBells, kDated), specialBells);
    EXPECT_EQ(rowsNotOf({ kDated }), others);
}

TEST_F(ProfileOperations, MakeMainMarksOnlyTheNamedProfile)
{
    const QStringList rows = rowsNotOf({});
    // Two rows change: the former main profile falls back to "-" and the named one gets "Geçerli".
    // Order and dates stay the same.
    ASSERT_TRUE(makeMainProfile(db, kQuoted));
    EXPECT_EQ(profileRows(),
        (QStringList { "Ana Düzen|01.01.2000|01.01.2100|-", "Karne Haftası|15.06.2026|20.06.2026|-",
            "Öğretmenler'in Günü|01.01.2000|01.01.2100|Geçerli" }));
    EXPECT_EQ(rowsNotOf({}), rows);
}

TEST_F(ProfileOperations, FinishingAnEditStoresTheRangeAndMovesEveryRowToTheName)
{
    // With no range given, the profile gets 01.01.2000 to 01.01.2100 even if it was dated before,
    // as kDated was. The main mark survives a rename. Dates are stored as text, so 1 June 2026
    // becomes 01.06.2026.
    const struct
    {
        const char* what;
        QString oldName;
        QString newName;
        std::optional<ProfileRange> range;
        QString profileRow;
    } cases[] = {
        { "same name, no range", kDated, kDated, std::nullopt, "Karne Haftası|01.01.2000|01.01.2100|-" },
        { "renamed, with range", kQuoted, kOther, ProfileRange { QDate(2026, 6, 1), QDate(2026, 6, 30) },
            "İçişleri|01.06.2026|30.06.2026|-" },
        { "main renamed, no range", kMain, "Ana Düzen'im", std::nullopt,
            "Ana Düzen'im|01.01.2000|01.01.2100|Geçerli" },
    };
    // The cases run one after the other on the same profiles; each touches a profile of its own.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList profiles = profileRows();
        // The bar after the name makes the match exact, so a profile whose name merely begins with
        // oldName is not picked. Replacing the row in this list also demands that the edited
        // profile keeps its position.
        const auto edited = std::find_if(profiles.begin(), profiles.end(),
            [&](const QString& row) { return row.startsWith(c.oldName + '|'); });
        ASSERT_TRUE(edited != profiles.end());
        *edited = c.profileRow;
        QHash<QString, QStringList> before;
        for (const QString& table : ownedTables())
            before.insert(table, rowsOf(table, c.oldName));
        // Both names are left out, because the rows move from one to the other and would differ
        // between the two snapshots.
        const QStringList others = rowsNotOf({ c.oldName, c.newName });

        ASSERT_TRUE(finishProfileEdit(db, c.oldName, c.newName, c.range));

        EXPECT_EQ(profileRows(), profiles);
        for (const QString& table : ownedTables()) {
            EXPECT_EQ(rowsOf(table, c.newName), before.value(table)) << table.toStdString();
            // When the name stays the same, the old owner is also the new one and must still have
            // its rows.
            if (c.newName != c.oldName) {
                EXPECT_EQ(rowsOf(table, c.oldName), QStringList()) << table.toStdString();
            }
        }
        EXPECT_EQ(rowsNotOf({ c.oldName, c.newName }), others);
    }
}

TEST_F(ProfileOperations, AProfileRenamedToADeletedProfilesNameKeepsOnlyItsOwnSpecialBells)
{
    // The deleted profile's special bells are left behind under its name.
    ASSERT_TRUE(deleteProfile(db, kDated));
    // Without leftover rows under the old name the rest of the test would prove nothing.
    ASSERT_FALSE(rowsOf(kSpecialBells, kDated).isEmpty());
    const QStringList own = rowsOf(kSpecialBells, kQuoted);
    const QStringList others = rowsNotOf({ kDated, kQuoted });

    ASSERT_TRUE(finishProfileEdit(db, kQuoted, kDated, std::nullopt));

    // The renamed profile's bells replace the leftovers. A mere change of DUZEN would merge both
    // sets under the one name.
    EXPECT_EQ(rowsOf(kSpecialBells, kDated), own);
    EXPECT_EQ(rowsOf(kSpecialBells, kQuoted), QStringList());
    EXPECT_EQ(rowsNotOf({ kDated, kQuoted }), others);
}

TEST_F(ProfileOperations, AFailingStatementMidwayLeavesEveryTableAsItWas)
{
    // Each trigger hits a late step, so earlier statements have already changed rows that must be
    // restored. For the main mark, the WHEN clause lets the clearing update pass and stops the one
    // that sets "Geçerli".
    const struct
    {
        const char* what;
        const char* trigger; // fails one statement late in the operation
        std::function<ProfileResult(Database&)> operation;
    } cases[] = {
        { "new, at a day table", "BEFORE INSERT ON TABLESAATCUMA",
            [](Database& d) { return createProfile(d, kOther); } },
        { "copy, at the last list", "BEFORE INSERT ON TABLELISTEDERS",
            [](Database& d) { return copyProfile(d, kQuoted, kOther); } },
        { "copy, at a day table's claim", "BEFORE UPDATE ON TABLESAATPAZAR",
            [](Database& d) { return copyProfile(d, kQuoted, kOther); } },
        { "delete, at the last table", "BEFORE DELETE ON TABLESAATPAZAR",
            [](Database& d) { return deleteProfile(d, kDated); } },
        { "make main, at the second update", "BEFORE UPDATE ON TABLEDUZEN WHEN NEW.ANADUZEN = 'Geçerli'",
            [](Database& d) { return makeMainProfile(d, kQuoted); } },
        { "finish, at the special bells", "BEFORE UPDATE ON TABLEOZELZIL",
            [](Database& d) { return finishProfileEdit(d, kQuoted, kOther, std::nullopt); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool created = false;
        // RAISE(ABORT) undoes just the failing statement and leaves the transaction open, so the
        // earlier changes disappear only if the operation itself rolls back.
        db.run(QString("CREATE TRIGGER fail_here %1 BEGIN SELECT RAISE(ABORT, 'engellendi'); END")
                   .arg(QString::fromUtf8(c.trigger)),
            {}, &created);
        ASSERT_TRUE(created) << db.lastError().toStdString();
        // Taken after the trigger is created, so the trigger cannot account for a difference
        // between the two dumps.
        const QString before = dumpDatabase(path);

        const ProfileResult result = c.operation(db);

        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains("engellendi")) << result.error.toStdString();
        EXPECT_EQ(dumpDatabase(path), before);
        // All cases use the same trigger name, and a trigger left in place would also interfere
        // with the next operation.
        db.run("DROP TRIGGER fail_here", {}, &created);
        ASSERT_TRUE(created);
    }
}

// Letter case and a trailing space count as differences, and neither a mere beginning of a name
// nor empty text is a match.
TEST(ProfileNames, AUsedNameIsTheSameTextExactly)
{
    const QList<ProfileRow> profiles
        = { { kMain, "01.01.2000", "01.01.2100", "Geçerli" }, { kQuoted, "01.01.2000", "01.01.2100", "-" } };
    const struct
    {
        QString name;
        bool used;
    } cases[] = { { kMain, true }, { kQuoted, true }, { "ana düzen", false }, { "Ana Düzen ", false },
        { "Ana", false }, { "", false } };
    for (const auto& c : cases)
        EXPECT_EQ(isProfileNameUsed(profiles, c.name), c.used) << c.name.toStdString();
}

} // namespace
