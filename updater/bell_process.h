#pragma once

#include <QString>
#include <QStringList>

namespace tanvolet {

// Whether a bell program runs on the data folder: one holds its single-instance lock as long as it runs.
bool bellProgramRunsOn(const QString& dataFolder);

// What ending the bell program of a data folder came to.
enum class BellProgramEnd {
    NotRunning, // no program holds the folder's lock
    Ended, // the program of programFile was asked to end and has let the folder go
    Elsewhere, // the folder's program is another file (another installation, another machine): left running
    StillRunning, // asked to end, it still held the folder when the wait was over
};

// Ends the bell program that runs on dataFolder, when it is programFile, through its own unload (SIGTERM:
// it switches the amplifier off first), and waits up to waitMs for it to let the folder go. Only the
// process that holds the folder's lock and runs programFile is signalled, through a pidfd.
BellProgramEnd endBellProgram(const QString& dataFolder, const QString& programFile, int waitMs);

// How a program started by startAndWatch came through its first moments.
struct ProgramStart
{
    enum class Outcome {
        Running, // it runs (or took the data folder's lock) when the watch ended
        Handed, // it ended at once with success (a second start hands over to the running program)
        NotStarted, // it could not be started at all
        Failed, // it ended at once with a failure or a signal
    };
    Outcome outcome = Outcome::NotStarted;
    QString detail; // the exit code, the signal or the start's error
    bool started() const { return outcome == Outcome::Running || outcome == Outcome::Handed; }
};

// Starts program in its own session, detached (it runs on after the caller ends), and watches it for up to
// watchMs: the watch ends early when it ends or takes dataFolder's lock.
ProgramStart startAndWatch(const QString& program, const QStringList& arguments, const QString& workingFolder,
    const QString& dataFolder, int watchMs);

} // namespace tanvolet
