// The start's database preparation: the one-time backup must be whole, or it is written again.
#include "bell/startup/process_start.h"
#include "bell/store/database.h"
#include "common/platform/manual_clock.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/test_database.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

// Each case leaves a different file at the backup's place, runs prepareDatabase once and then
// applies the same checks to the result. Whether the backup was rewritten is read from the log,
// since a kept and a rewritten backup both end up whole.
TEST(DatabaseBackup, ABrokenOrPartialBackupIsWrittenAgainAndAWholeOneIsKept)
{
    struct Case
    {
        const char* what;
        // Leaves something at the backup's place, given the path of the real database and of the backup.
        std::function<void(const QString& database, const QString& backup)> leave;
        bool rewritten;
    };
    const QList<Case> cases = {
        { "no backup yet", [](const QString&, const QString&) {}, true },
        { "a backup cut short by a kill",
            [](const QString& database, const QString& backup) {
                // The first half still begins with a proper SQLite header, so the damage shows
                // only when the content is checked.
                QFile source(database);
                source.open(QIODevice::ReadOnly);
                QFile cut(backup);
                cut.open(QIODevice::WriteOnly);
                cut.write(source.read(source.size() / 2));
            },
            true },
        { "an empty backup beside its journal",
            [](const QString&, const QString& backup) {
                // The temporary QFile creates the empty file and closes it at the end of the
                // statement.
                QFile(backup).open(QIODevice::WriteOnly);
                // SQLite looks for a rollback journal under exactly this name, so a stale one
                // could be applied to a new backup written beside it.
                QFile journal(backup + "-journal");
                journal.open(QIODevice::WriteOnly);
                journal.write(QByteArray(512, 'j'));
            },
            true },
        { "another program's database at the backup's place",
            [](const QString&, const QString& backup) { execSql(backup, "CREATE TABLE notes(a)"); }, true },
        { "a whole backup",
            [](const QString& database, const QString& backup) { QFile::copy(database, backup); }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestDataFolder folder;
        ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
        MemoryEventLog log(clock);
        const QString backup = folder.path() + "/yedek/M7D7MUZIK.db";
        // Needed before the case runs, because opening or copying a file does not create its
        // folder.
        QDir().mkpath(folder.path() + "/yedek");
        c.leave(folder.databasePath(), backup);
        // A leftover of an earlier try under the temporary name goes too.
        QFile(backup + ".partial").open(QIODevice::WriteOnly);

        Database db(folder.databasePath());
        QString error;
        // A failure here ends the whole test, so the cases after it do not run.
        ASSERT_TRUE(prepareDatabase(db, folder.path(), log, &error)) << error.toStdString();
        EXPECT_EQ(log.contains("database backup written"), c.rewritten);
        EXPECT_FALSE(log.contains("backup failed"));
        EXPECT_EQ(queryRows(backup, "PRAGMA quick_check"), QStringList { "ok" });
        // quick_check would also pass the foreign database with its notes table; this count shows
        // that the backup holds this program's own data.
        EXPECT_EQ(queryRows(backup, "SELECT COUNT(*) FROM TABLEAYARLAR"), QStringList { "1" });
        EXPECT_FALSE(QFile::exists(backup + "-journal"));
        // With a kept backup, the fate of the temporary file is left open.
        if (c.rewritten) {
            EXPECT_FALSE(QFile::exists(backup + ".partial"));
        }
    }
}
