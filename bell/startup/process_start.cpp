#include "bell/startup/process_start.h"

#include "bell/audio/embedded_resources.h"
#include "bell/store/database.h"
#include "bell/store/schema_upgrade.h"
#include "common/platform/data_paths.h"
#include "common/platform/event_log.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tanvolet {

QString checkDataFolder(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.exists() || !info.isDir())
        return QStringLiteral("Veri klasörü bulunamadı:\n%1\n\n"
                              "Teslim edilen veritabanını oluşturmak için: tanvolet --create-database")
            .arg(folder);
    if (!isWritable(info))
        return QStringLiteral("Veri klasörüne yazılamıyor:\n%1").arg(folder);
    return {};
}

namespace {

// A backup that is whole: the SQLite header, no journal left beside it, and a clean quick check.
bool backupIsHealthy(const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(16) != QByteArray("SQLite format 3\0", 16))
        return false;
    file.close();
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        return false;
    // A foreign SQLite file at the backup's place is no backup of ours.
    const QStringList required = tablesTheUpgradeCannotCreate();
    const QString name = QStringLiteral("tanvolet-backup-check");
    bool healthy = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery check(db);
            healthy = check.exec(QStringLiteral("PRAGMA quick_check")) && check.next()
                && check.value(0).toString() == QLatin1String("ok");
            QSqlQuery tables(db);
            int found = 0;
            if (healthy
                && tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
                while (tables.next())
                    found += required.contains(tables.value(0).toString(), Qt::CaseInsensitive) ? 1 : 0;
            }
            healthy = healthy && found == required.size();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return healthy;
}

bool syncPath(const QString& path, int flags)
{
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// No profile yet: the first start has its rows to write.
bool isFirstStart(Database& db)
{
    bool ok = false;
    QSqlQuery count = db.run(QStringLiteral("SELECT COUNT(*) FROM TABLEDUZEN"), {}, &ok);
    return !ok || !count.next() || count.value(0).toLongLong() == 0;
}

// Removes what a backup interrupted by a kill left: temporary files whose process is gone.
void removeLeftoverPartials(const QString& folder)
{
    const QDir dir(folder);
    const QString prefix = QString::fromLatin1(kDatabaseFileName) + QStringLiteral(".partial");
    for (const QString& name : dir.entryList({ prefix + u'*' }, QDir::Files)) {
        const QString pid = name.mid(prefix.size()).section(u'-', 1, 1);
        bool number = false;
        const qint64 holder = pid.toLongLong(&number);
        if (!number || holder <= 0 || (::kill(static_cast<pid_t>(holder), 0) != 0 && errno == ESRCH))
            QFile::remove(dir.filePath(name));
    }
}

// Written under a temporary name, synced, then renamed: a kill or a power cut leaves either no backup or a
// whole one, never a partial file that would count as the backup forever.
bool writeBackup(Database& db, const QString& backup, QString* error)
{
    // A name of this process's own: programs started beside each other never write into one file.
    const QString partial = backup + QStringLiteral(".partial-%1").arg(::getpid());
    removeLeftoverPartials(QFileInfo(backup).absolutePath());
    for (const QString& leftover : { partial, partial + QStringLiteral("-journal") })
        QFile::remove(leftover);
    bool ok = false;
    db.run(QStringLiteral("VACUUM INTO ?"), { partial }, &ok);
    if (!ok) {
        *error = db.lastError();
        QFile::remove(partial);
        return false;
    }
    if (!syncPath(partial, O_RDONLY)
        || ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(backup).constData()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(partial);
        return false;
    }
    syncPath(QFileInfo(backup).absolutePath(), O_RDONLY | O_DIRECTORY);
    return true;
}

} // namespace

bool prepareDatabase(Database& db, const QString& dataFolder, EventLog& log, QString* error)
{
    // A file merely held by another program is waited for a little before the start gives up.
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        QString problem;
        if (db.open(&problem) && upgradeSchema(db, &problem)) {
            // The first start must write its rows; later starts run on a file another program only reads.
            if (!isFirstStart(db) || db.canWrite())
                break;
            problem = db.lastErrorWasBusy() ? db.inUseMessage() : db.lastError();
        }
        const bool busy = db.lastErrorWasBusy();
        db.close();
        if (!busy || attempt == kAttempts) {
            if (error)
                *error = problem;
            return false;
        }
        log.write(QStringLiteral("database in use by another program; trying again (%1 of %2)")
                      .arg(attempt)
                      .arg(kAttempts));
        QThread::sleep(2);
    }

    const QDir backupFolder(QDir(dataFolder).filePath(QString::fromLatin1(kBackupFolderName)));
    const QString backup = backupFolder.filePath(QString::fromLatin1(kDatabaseFileName));
    const bool exists = QFileInfo::exists(backup);
    if (exists && backupIsHealthy(backup))
        return true;
    if (exists) {
        log.write(
            QStringLiteral("database backup is damaged or incomplete; writing it again: %1").arg(backup));
        QFile::remove(backup);
        QFile::remove(backup + QStringLiteral("-journal"));
    }
    QString reason;
    const bool written = QDir().mkpath(backupFolder.path()) && writeBackup(db, backup, &reason);
    log.write(written ? QStringLiteral("database backup written: %1").arg(backup)
                      : QStringLiteral("database backup failed: %1 (%2)").arg(backup, reason));
    return true;
}

void writeStartFiles(const EmbeddedResources& resources, EventLog& log)
{
    for (const char* name : { "test.wav", "test.mp3" }) {
        if (resources.KaynaktanYaz(QString::fromLatin1(name), {}, false).isEmpty())
            log.write(QStringLiteral("could not write %1 into %2")
                          .arg(QLatin1String(name), resources.programFolder()));
    }
    for (const QString& bell : resources.writeDefaultBells()) {
        if (bell.isEmpty())
            log.write(QStringLiteral("could not write a default bell sound into %1")
                          .arg(resources.programFolder()));
    }
}

} // namespace tanvolet
