/*
 * Builds the day's schedule from the database and prints its work list as UTF-8; failed load steps
 * are reported but leave the exit code at 0, while a database that does not open gives 1.
 */
#include "bell/startup/print_worklist.h"

#include "bell/engine/schedule_loader.h"
#include "bell/startup/command_line.h"
#include "bell/store/database.h"
#include "common/platform/data_paths.h"

#include <cstdio>

namespace tanvolet {

int runPrintWorklist(const CommandLine& line)
{
    Database db(commandDatabasePath(line));
    QString error;
    if (!db.open(&error)) {
        printError(error);
        return 1;
    }
    const DaySchedule schedule = scheduleForDay(db, commandDay(line), isExistingFile);
    for (const FailedStep& step : schedule.failedSteps)
        printError(QStringLiteral("load step '%1' skipped: %2").arg(step.name, step.error));
    const QByteArray text = formatWorkList(schedule.workList).toUtf8();
    // Written by length, so no character is taken as a format.
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return 0;
}

} // namespace tanvolet
