/*
 * Runs upgradeSchema on database files built from SQL text and compares their content before and
 * after. The tests cover an old installation that gains tables and columns, a repeated run that
 * must change nothing, a step that fails halfway and must be undone, and files that are refused at
 * the start. Expected values are read from the file itself through queryRows, columnsOf and
 * dumpDatabase, apart from the Database object that did the upgrade.
 */
#include "bell/store/database.h"
#include "bell/store/schema_upgrade.h"
#include "tests/support/printers.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// An installation from before special bells, colours and the bell announcements.
const char* const kOldSchema
    = "CREATE TABLE TABLEAYARLAR (DERSTECAL INTEGER, ARADACAL INTEGER, DERSBASLADIPATH TEXT,"
      " OTOANFI INTEGER, CIN INTEGER, DUZEN TEXT);"
      "INSERT INTO TABLEAYARLAR VALUES (1, 0, '/zil/ogrenci.wav', 1, 0, 'Ana Düzen');"
      "CREATE TABLE TABLEGENEL (OKULADI TEXT);"
      "INSERT INTO TABLEGENEL VALUES ('FEN LİSESİ');"
      "CREATE TABLE TABLESAATPZT (OGRN1 TEXT, BASLA1 TEXT, BITIR1 TEXT, SAATCHECK TEXT);"
      "INSERT INTO TABLESAATPZT VALUES ('08:30', '08:40', '09:20', '1110');"
      "CREATE TABLE TABLESAATSALI (OGRN1 TEXT, SAATCHECK TEXT);"
      "CREATE TABLE TABLESAATCRS (OGRN1 TEXT, SAATCHECK TEXT);"
      "CREATE TABLE TABLESAATPRS (OGRN1 TEXT, SAATCHECK TEXT);"
      "CREATE TABLE TABLESAATCUMA (OGRN1 TEXT, SAATCHECK TEXT);"
      "CREATE TABLE TABLESAATCTESI (OGRN1 TEXT, SAATCHECK TEXT);"
      "CREATE TABLE TABLESAATPAZAR (OGRN1 TEXT, SAATCHECK TEXT);"
      "CREATE TABLE TABLELISTEARA (SARKIISIMARA TEXT, SARKIPATHARA TEXT);"
      "CREATE TABLE TABLELISTEDERS (SARKIISIMDERS TEXT, SARKIPATHDERS TEXT);"
      "CREATE TABLE TABLEOKUL (OKULADI TEXT);"
      "CREATE TABLE TABLEANONS (TARIH TEXT, SAAT TEXT, SUREC TEXT, SEVIYE TEXT, SES_DOSYASI TEXT)";

QString columnsOf(const QString& db, const QString& table)
{
    return queryRows(db,
        "SELECT name || ':' || type || ':' || ifnull(dflt_value, 'null') FROM pragma_table_info(?)",
        { table })
        .join(',');
}

} // namespace

TEST(SchemaUpgrade, OldDatabaseGetsMissingTablesAndColumnsAndKeepsItsData)
{
    // With false the folder starts without the delivered database, so kOldSchema can create its
    // tables itself.
    TestDataFolder folder(false);
    const QString path = folder.databasePath();
    ASSERT_TRUE(execSql(path, kOldSchema));

    Database db(path);
    ASSERT_TRUE(db.open());
    QString error;
    ASSERT_TRUE(upgradeSchema(db, &error)) << error.toStdString();

    // kOldSchema has no such table, so it must have been created whole, with its columns in this
    // order.
    EXPECT_EQ(columnsOf(path, "TABLEOZELZIL"),
        "GUN:TEXT:'',DERS:TEXT:'',OGRENCI:TEXT:'',OGRETMEN:TEXT:'',CIKIS:TEXT:'',DUZEN:TEXT:''");
    // The first three values were stored before the upgrade and must survive it. The other five
    // columns are new and read as empty, hence the five separators after the profile name.
    EXPECT_EQ(queryRows(path,
                  "SELECT DERSTECAL, DERSBASLADIPATH, DUZEN, ZEMINRENGI, DUGMERENGI, GRUPZEMINRENGI,"
                  " COMPORT, DERSBITTIANONS FROM TABLEAYARLAR"),
        QStringList { "1|/zil/ogrenci.wav|Ana Düzen|||||" });
    EXPECT_EQ(queryRows(path, "SELECT OKULADI, MUDURADI FROM TABLEGENEL"), QStringList { "FEN LİSESİ|" });
    EXPECT_EQ(queryRows(path, "SELECT OGRN1, SAATCHECK, OBASLA1, OBITIR24, OOGRN12, DUZEN FROM TABLESAATPZT"),
        QStringList { "08:30|1110||||" });
    // SQLite appends an added column after the existing ones, so DUZEN must come last in a table
    // that was already there.
    EXPECT_TRUE(columnsOf(path, "TABLEANONS").endsWith("DUZEN:TEXT:''"));
    // The tables the upgrade can make whole are created (the profiles table here).
    EXPECT_EQ(columnsOf(path, "TABLEDUZEN"),
        "DUZEN:TEXT:'',DUZENBASLANGIC:TEXT:'',DUZENBITIS:TEXT:'',ANADUZEN:TEXT:''");

    // New rows read the empty text in the added columns.
    ASSERT_TRUE(execSql(path, "INSERT INTO TABLEAYARLAR (DERSTECAL) VALUES (0)"));
    // kOldSchema put one row into this table, so the row just inserted has rowid 2.
    EXPECT_EQ(queryRows(path, "SELECT ZEMINRENGI FROM TABLEAYARLAR WHERE rowid = 2"), QStringList { "" });
}

// The first run may still change either file; what is measured is the second run, against a dump
// taken between the two.
TEST(SchemaUpgrade, SecondRunAndUpToDateDatabaseAreLeftUnchanged)
{
    TestDataFolder old(false);
    ASSERT_TRUE(execSql(old.databasePath(), kOldSchema));
    TestDataFolder delivered;
    for (const QString& path : { old.databasePath(), delivered.databasePath() }) {
        // The inner block ends the first connection's life before the dump is taken, and the
        // second run starts with a fresh one.
        SCOPED_TRACE(path.toStdString());
        {
            Database db(path);
            ASSERT_TRUE(db.open());
            ASSERT_TRUE(upgradeSchema(db));
        }
        const QString before = dumpDatabase(path);
        Database db(path);
        ASSERT_TRUE(db.open());
        // Checks every entry by itself first, so that a column the first run missed, or one not
        // recognised as present, is reported by table and column name.
        for (const UpgradeEntry& entry : upgradeEntries())
            ASSERT_EQ(ensureColumn(db, entry), EnsureResult::AlreadyPresent)
                << entry.table.toStdString() << "." << entry.column.toStdString();
        ASSERT_TRUE(upgradeSchema(db));
        db.close();
        EXPECT_EQ(dumpDatabase(path), before);
    }
}

TEST(SchemaUpgrade, ReportsWhichStepFailedAndRollsBackEverything)
{
    // kOldSchema ends without a semicolon, so the added statement brings its own.
    TestDataFolder folder(false);
    // A view of that name cannot be given a column: the upgrade must fail as a whole.
    ASSERT_TRUE(
        execSql(folder.databasePath(), QString(kOldSchema) + ";CREATE VIEW TABLEOZELZIL AS SELECT 1 AS X"));
    const QString before = dumpDatabase(folder.databasePath());
    Database db(folder.databasePath());
    ASSERT_TRUE(db.open());
    QString error;
    EXPECT_FALSE(upgradeSchema(db, &error));
    // The message names the step as table.column. GUN is the first column of TABLEOZELZIL, so the
    // upgrade stops at the first one it cannot provide.
    EXPECT_TRUE(error.startsWith("Veritabanı güncellenemedi (TABLEOZELZIL.GUN)")) << error.toStdString();
    db.close();
    // Whatever the upgrade did to other tables before reaching the view must be gone as well, so
    // the whole dump is compared and not just this table.
    EXPECT_EQ(dumpDatabase(folder.databasePath()), before);
}

TEST(SchemaUpgrade, AForeignOrStrippedFileIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char* what;
        QString sql;
        QString missing;
    };
    // The first file has none of the expected tables, and the error names TABLEAYARLAR. The second
    // is a complete old installation but for one table, which shows that a single missing day is
    // enough for a refusal and that the table is not quietly created empty.
    const QList<Case> cases = {
        { "a file of another program", "CREATE TABLE notes(a)", "TABLEAYARLAR" },
        { "a schedule without its Sunday table", QString(kOldSchema) + "; DROP TABLE TABLESAATPAZAR",
            "TABLESAATPAZAR" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDataFolder folder(false);
        const QString path = folder.databasePath();
        ASSERT_TRUE(execSql(path, c.sql));
        // The sorted names from sqlite_master would reveal any table, view or index created before
        // the refusal.
        const QStringList before = queryRows(path, "SELECT name FROM sqlite_master ORDER BY name");
        Database db(path);
        ASSERT_TRUE(db.open());
        QString error;
        EXPECT_FALSE(upgradeSchema(db, &error));
        // A refused file gets a different message from a failed step, which begins with
        // "Veritabanı güncellenemedi".
        EXPECT_TRUE(error.startsWith("Veritabanı dosyası bozuk")) << error.toStdString();
        EXPECT_TRUE(error.contains(c.missing));
        db.close();
        EXPECT_EQ(queryRows(path, "SELECT name FROM sqlite_master ORDER BY name"), before);
    }
}
