#include "bell/startup/print_worklist.h"

#include "bell/engine/schedule_loader.h"
#include "bell/startup/command_line.h"
#include "bell/store/database.h"
#include "common/platform/data_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <cstdio>

namespace tanvolet {

int runPrintWorklist(const CommandLine& line)
{
    const QString folder = resolveDataFolder(line.dataDir, QProcessEnvironment::systemEnvironment());
    Database db(QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName)));
    QString error;
    if (!db.open(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    const QDate day = line.date.isEmpty() ? QDate::currentDate() : QDate::fromString(line.date, Qt::ISODate);
    const DaySchedule schedule
        = scheduleForDay(db, day, [](const QString& path) { return QFileInfo(path).isFile(); });
    for (const QString& step : schedule.failedSteps)
        std::fprintf(stderr, "load step '%s' skipped\n", qPrintable(step));
    const QByteArray text = formatWorkList(schedule.workList).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return 0;
}

} // namespace tanvolet
