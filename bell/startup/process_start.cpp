#include "bell/startup/process_start.h"

#include "bell/audio/embedded_resources.h"
#include "bell/startup/main_state.h"
#include "bell/store/database.h"
#include "bell/store/schema_upgrade.h"
#include "common/platform/data_paths.h"
#include "common/platform/event_log.h"

#include <QDir>
#include <QFileInfo>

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

bool prepareDatabase(Database& db, const QString& dataFolder, EventLog& log, QString* error)
{
    if (!db.open(error))
        return false;
    if (!upgradeSchema(db, error))
        return false;

    const QDir backupFolder(QDir(dataFolder).filePath(QString::fromLatin1(kBackupFolderName)));
    const QString backup = backupFolder.filePath(QString::fromLatin1(kDatabaseFileName));
    if (!QFileInfo::exists(backup)) {
        bool ok = QDir().mkpath(backupFolder.path());
        // VACUUM INTO writes a consistent copy through SQLite itself.
        if (ok)
            db.run(QStringLiteral("VACUUM INTO ?"), { backup }, &ok);
        log.write(ok ? QStringLiteral("database backup written: %1").arg(backup)
                     : QStringLiteral("database backup failed: %1 (%2)").arg(backup, db.lastError()));
    }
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
