/*
 * Tests the database file from its creation to its use: the delivered tables and rows, the refusal
 * of files that cannot be used, bound values, rollback and locks held by another program. A
 * TestDataFolder supplies a temporary folder with a delivered database in it, or an empty one when
 * built with false. Results are mostly read back with queryRows or dumpDatabase, which take the
 * file's path and not the Database under test, so they show what really reached the file.
 */
#include "bell/store/database.h"
#include "bell/store/delivered_database.h"
#include "bell/store/institution.h"
#include "bell/store/schema.h"
#include "tests/support/printers.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tanvolet;
using namespace tanvolet::test;

TEST(DeliveredDatabase, HoldsTheSchemaAndTheDeliveredRows)
{
    TestDataFolder folder;
    const QString db = folder.databasePath();

    for (const TableDef& table : deliveredSchema()) {
        QStringList expected;
        for (const ColumnDef& column : table.columns)
            expected << column.name;
        // Rows come back in column order, so this compares the order of the columns as well as
        // their names.
        EXPECT_EQ(queryRows(db, "SELECT name FROM pragma_table_info(?)", { table.name }), expected)
            << table.name.toStdString();
    }
    // Written out by hand, because the loop above takes its expectation from deliveredSchema and
    // would follow a mistaken change there. cid counts from 0, so cid < 5 means the first five
    // columns.
    EXPECT_EQ(queryRows(db, "SELECT name FROM pragma_table_info('TABLEANONS') WHERE cid < 5"),
        (QStringList { "TARIH", "SAAT", "SUREC", "SEVIYE", "SES_DOSYASI" }));

    // Fields are joined with a bar, so two bars in a row mean an empty text: here SIMDI, DUZEN and
    // the three announcement paths.
    EXPECT_EQ(
        queryRows(db,
            "SELECT DERSTECAL, ARADACAL, DERSBASLADI, OGRTBASLADI, DERSBITTI, DERSSEVIYE, ARASEVIYE,"
            " OGRNSEVIYE, OGRTSEVIYE, DERSBITTISEVIYE, ZILCALMA, SIMDI, ARASONCALAN, DERSSONCALAN,"
            " SIMDISEVIYE, SIMDIGSEVIYE, OGRNZILSURESI, OGRTZILSURESI, BITTIZILSURESI, DUZEN,"
            " OGRNZILSURESIANONS, OGRTZILSURESIANONS, BITTIZILSURESIANONS, OGRNSEVIYEANONS,"
            " OGRTSEVIYEANONS, DERSBITTISEVIYEANONS, DERSBASLADIPATHANONS, OGRTBASLADIPATHANONS,"
            " DERSBITTIPATHANONS, DERSBASLADIANONS, OGRTBASLADIANONS, DERSBITTIANONS FROM TABLEAYARLAR"),
        QStringList { "0|1|1|1|1|7|7|7|7|7|0||0|0|7|7|0|0|0||0|0|0|7|7|7||||0|0|0" });
    // These paths depend on the temporary folder, so they are compared apart from the fixed values
    // above.
    EXPECT_EQ(queryRows(db, "SELECT DERSBASLADIPATH, OGRTBASLADIPATH, DERSBITTIPATH FROM TABLEAYARLAR"),
        QStringList { folder.file("Ziller/OgrenciZili.wav") + "|" + folder.file("Ziller/OgretmenZili.wav")
            + "|" + folder.file("Ziller/CikisZili.wav") });

    // Builds one SQL expression that glues start, begin and end columns of all slots into a single
    // text. Three columns for each of 24 slots give the 72 "__:__" expected below.
    QStringList times;
    for (int n = 1; n <= kSlotCount; ++n)
        times << QString("OGRN%1 || BASLA%1 || BITIR%1").arg(n);
    for (const QString& table : dayTables()) {
        const QStringList rows
            = queryRows(db, "SELECT " + times.join(" || ") + ", SAATCHECK, DUZEN FROM " + table);
        // Must stop the test on a mismatch, since first() on an empty list is not allowed.
        ASSERT_EQ(rows.size(), 1) << table.toStdString();
        EXPECT_EQ(rows.first(), QString("__:__").repeated(72) + "|" + QString(96, u'0') + "|")
            << table.toStdString();
    }
    for (const char* empty : { "TABLEDUZEN", "TABLEOKUL", "TABLEGENEL", "TABLEOZELZIL", "TABLEANONS",
             "TABLELISTEARA", "TABLELISTEDERS" })
        EXPECT_EQ(queryRows(db, QString("SELECT COUNT(*) FROM ") + empty), QStringList { "0" }) << empty;
}

TEST(DeliveredDatabase, NeverOverwritesAnExistingFile)
{
    TestDataFolder folder;
    // Makes the file differ from a freshly delivered one, so an overwrite would show in the dump.
    ASSERT_TRUE(execSql(folder.databasePath(), "INSERT INTO TABLEOKUL (OKULADI) VALUES ('ATATÜRK LİSESİ')"));
    const QString before = dumpDatabase(folder.databasePath());

    EXPECT_EQ(createDeliveredDatabase(folder.databasePath(), {}), CreateResult::AlreadyExists);
    EXPECT_EQ(dumpDatabase(folder.databasePath()), before);
}

TEST(DeliveredDatabase, FailureLeavesNoFileBehind)
{
    TestDataFolder folder(false);
    // The parent folder does not exist, so the file cannot be created. The name ending in .partial
    // is checked too, as a half-made file must not stay either.
    const QString path = folder.file("missing-folder/M7D7MUZIK.db");
    QString error;
    EXPECT_EQ(createDeliveredDatabase(path, {}, &error), CreateResult::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QFile::exists(path + ".partial"));
}

// One unusable file: arrange puts it into a folder that starts without a database, and
// messageStart is the UTF-8 beginning of the error expected from open.
struct BadFileCase
{
    const char* name;
    std::function<void(const TestDataFolder&)> arrange;
    const char* messageStart;
};

TEST(Database, RefusesAMissingDamagedOrReadOnlyFileWithATurkishMessageAndChangesNothing)
{
    const QList<BadFileCase> cases = {
        { "missing", [](const TestDataFolder&) {}, "Veritabanı dosyası bulunamadı" },
        { "not a database",
            [](const TestDataFolder& f) {
                QFile file(f.databasePath());
                file.open(QIODevice::WriteOnly);
                file.write("Bu bir veritabanı değil, sadece metin.\n");
            },
            "Veritabanı dosyası bozuk" },
        { "truncated",
            [](const TestDataFolder& f) {
                // A second, temporary database serves as the source. Its first 3000 bytes keep the
                // SQLite header, so the file looks genuine at the start but ends too early.
                TestDataFolder good;
                QFile source(good.databasePath());
                source.open(QIODevice::ReadOnly);
                QFile file(f.databasePath());
                file.open(QIODevice::WriteOnly);
                file.write(source.read(3000));
            },
            "Veritabanı dosyası bozuk" },
        { "read-only file",
            [](const TestDataFolder& f) {
                TestDataFolder good;
                QFile::copy(good.databasePath(), f.databasePath());
                ::chmod(QFile::encodeName(f.databasePath()).constData(), 0444);
            },
            "Veritabanı dosyasına yazılamıyor" },
    };
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        TestDataFolder folder(false);
        c.arrange(folder);
        QFile original(folder.databasePath());
        // An empty before stands for "there was no file", and the checks below rely on that. A new
        // case with an existing file of zero bytes would be misread here.
        const QByteArray before = original.open(QIODevice::ReadOnly) ? original.readAll() : QByteArray();
        original.close();

        Database db(folder.databasePath());
        QString error;
        EXPECT_FALSE(db.open(&error));
        EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.messageStart))) << error.toStdString();
        EXPECT_TRUE(error.contains(folder.databasePath()));
        EXPECT_FALSE(db.isOpen());

        QFile after(folder.databasePath());
        EXPECT_EQ(after.exists(), !before.isEmpty());
        if (after.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(after.readAll(), before);
        }
        // A count of one also rules out journal or other side files left next to the database by
        // the failed open.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), before.isEmpty() ? 0 : 1);
    }
}

TEST(Database, BindsValuesSoQuotesAndTurkishLettersAreStoredAsTyped)
{
    TestDataFolder folder;
    Database db(folder.databasePath());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(ensureInstitutionRows(db));
    // The second call must add nothing. UNION ALL keeps duplicates, so an extra row in either
    // table would make the list below longer than two.
    ASSERT_TRUE(ensureInstitutionRows(db));
    EXPECT_EQ(queryRows(folder.databasePath(),
                  "SELECT OKULADI FROM TABLEOKUL UNION ALL SELECT OKULADI FROM TABLEGENEL"),
        (QStringList { "OKUL ADI BELİRTİLMEMİŞ", "OKUL ADI BELİRTİLMEMİŞ" }));

    // Pasted into the SQL text, this name would close the string and drop a table; as a bound
    // value it is stored letter for letter.
    const QString name = "ŞEHİT ÖĞRETMEN AYŞE'NİN OKULU'); DROP TABLE TABLEGENEL; --";
    ASSERT_TRUE(saveInstitutionName(db, name));
    EXPECT_EQ(queryRows(folder.databasePath(),
                  "SELECT OKULADI FROM TABLEOKUL UNION ALL SELECT OKULADI FROM TABLEGENEL"),
        (QStringList { name, name }));
}

TEST(Database, TransactionRollsBackEveryStatementWhenOneFails)
{
    TestDataFolder folder;
    Database db(folder.databasePath());
    ASSERT_TRUE(db.open());
    // The returned bool decides between commit and rollback. The first insert succeeds, then the
    // missing table TABLEYOK sets ok to false, so the row already inserted must vanish again.
    const bool done = db.inTransaction([&] {
        bool ok = false;
        db.run("INSERT INTO TABLELISTEARA (SARKIISIMARA, SARKIPATHARA, DUZEN) VALUES (?,?,?)",
            { "a", "/a.mp3", "x" }, &ok);
        db.run("INSERT INTO TABLEYOK (A) VALUES (1)", {}, &ok);
        return ok;
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(queryRows(folder.databasePath(), "SELECT COUNT(*) FROM TABLELISTEARA"), QStringList { "0" });
}

TEST(Database, AFileHeldByAnotherProgramIsReportedInUseNotDamaged)
{
    TestDataFolder folder;
    QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "other-program");
    other.setDatabaseName(folder.databasePath());
    ASSERT_TRUE(other.open());
    QSqlQuery hold(other);
    ASSERT_TRUE(hold.exec("BEGIN EXCLUSIVE"));
    ASSERT_TRUE(hold.exec("INSERT INTO TABLEOKUL (OKULADI) VALUES ('X')"));

    Database db(folder.databasePath());
    QString error;
    EXPECT_FALSE(db.open(&error)); // after the 5 s busy wait
    EXPECT_TRUE(error.contains("başka bir program tarafından kullanılıyor")) << error.toStdString();
    // "bozuk" is the word in the message for damaged files; a lock that will pass must not be
    // reported as damage.
    EXPECT_FALSE(error.contains("bozuk"));

    ASSERT_TRUE(hold.exec("ROLLBACK"));

    // A reader that keeps its lock lets the file open, but nothing can be written: that is told as well.
    ASSERT_TRUE(hold.exec("PRAGMA locking_mode=EXCLUSIVE"));
    // In this locking mode SQLite keeps the shared lock after a read. Others can still read, so
    // open succeeds, but no one can get the lock needed to write.
    ASSERT_TRUE(hold.exec("SELECT COUNT(*) FROM TABLEOKUL") && hold.next());
    ASSERT_TRUE(db.open(&error)) << error.toStdString();
    EXPECT_FALSE(db.canWrite()); // after the 5 s busy wait
    EXPECT_TRUE(db.lastErrorWasBusy()) << db.lastError().toStdString();

    // The query and the handle are released before removeDatabase, because Qt warns about a
    // connection still in use. Closing it frees the lock, and the same Database object can then
    // write without being reopened.
    hold.finish();
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("other-program");
    EXPECT_TRUE(db.canWrite()) << db.lastError().toStdString();
}
