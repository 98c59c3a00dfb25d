/*
 * Runs two command-line jobs and returns their exit codes. runSimulate loads one day's schedule,
 * puts it into the state of a Simulation and lets the simulated clock run from the start time to
 * the end of the last minute; runProtect passes each named file to protectFile. Both report errors
 * through printError, and a failed load step or file does not stop the rest.
 */
#include "bell/startup/simulate_command.h"

#include "bell/amplifier/simulated_board.h"
#include "bell/audio/media_duration.h"
#include "bell/audio/player_control.h"
#include "bell/audio/protected_files.h"
#include "bell/engine/schedule_loader.h"
#include "bell/engine/simulation.h"
#include "bell/startup/command_line.h"
#include "bell/store/database.h"
#include "common/platform/data_paths.h"

#include <QTemporaryDir>
#include <cstdio>

namespace tanvolet {

int runSimulate(const CommandLine& line)
{
    Database db(commandDatabasePath(line));
    QString error;
    if (!db.open(&error)) {
        printError(error);
        return 1;
    }
    const QDate day = commandDay(line);
    const QTime from
        = line.from.isEmpty() ? QTime(0, 0) : QTime::fromString(line.from, QStringLiteral("HH:mm"));
    const QTime to = line.to.isEmpty() ? QTime(23, 59) : QTime::fromString(line.to, QStringLiteral("HH:mm"));
    // Equal times are allowed: 08:00 to 08:00 still simulates that one minute, up to 08:00:59.999.
    if (to < from) {
        printError(QStringLiteral("--to, --from saatinden önce olamaz"));
        return 2;
    }
    const DaySchedule schedule = scheduleForDay(db, day, isExistingFile);
    for (const FailedStep& step : std::as_const(schedule.failedSteps))
        printError(QStringLiteral("load step '%1' skipped: %2").arg(step.name, step.error));

    // Declared before the simulation and so destroyed after it, which keeps the folder in place as
    // long as the player that uses it.
    QTemporaryDir copies; // playable copies of protected files, removed at the end
    Simulation simulation(QDateTime(day, from), mediaDurationMs, true);
    ScheduleState& state = simulation.state();
    state.DuzenSimdiki = schedule.profile;
    state.models = schedule.models;
    state.workList = schedule.workList;
    takeLoadedSettings(state);
    state.workFolder = copies.path();
    simulation.playerControl().setWorkFolder(copies.path());
    SimulatedBoard::Behaviour behaviour = SimulatedBoard::Behaviour::Prompt;
    // A value that does not parse leaves the board with the behaviour it was built with.
    if (parseBoardBehaviour(line.board, &behaviour))
        simulation.board().setBehaviour(behaviour);
    simulation.log().write(QStringLiteral("simulating %1, profile '%2', %3 items")
                               .arg(day.toString(Qt::ISODate), schedule.profile)
                               .arg(schedule.workList.size()));
    simulation.start();
    // The last minute is included.
    simulation.runUntil(QDateTime(day, to).addSecs(59).addMSecs(999), true);
    std::fflush(stdout);
    return 0;
}

// With three files of which the second fails, two written names are printed, one error is reported
// and the result is 1.
int runProtect(const CommandLine& line)
{
    int failures = 0;
    for (const QString& file : line.protectFiles) {
        QString error;
        const QString written = protectFile(file, &error);
        if (written.isEmpty()) {
            printError(error);
            ++failures;
        } else {
            std::printf("%s\n", qPrintable(written));
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace tanvolet
