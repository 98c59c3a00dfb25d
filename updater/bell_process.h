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
    Killed, // it did not end within the wait (hung): it was killed and has let the folder go
    Elsewhere, // the folder's program is another file (another installation, another machine): left running
    StillRunning, // not even a kill freed the folder within the wait
};

// Ends the bell program that runs on dataFolder, when it is programFile, through its own unload (SIGTERM:
// it switches the amplifier off first), and waits up to waitMs for it to let the folder go; one that has not
// by then is hung and is killed (SIGKILL), and its end waited for a few seconds more. Only the process that
// holds the folder's lock and runs programFile is signalled, through a pidfd.
BellProgramEnd endBellProgram(const QString& dataFolder, const QString& programFile, int waitMs);

// How a program started by startAndWatch came through its first moments.
struct ProgramStart
{
    enum class Outcome {
        Running, // it runs and holds the data folder's lock
        Handed, // it ended with success while another bell program holds the folder (a second start)
        NotStarted, // it could not be started at all
        Failed, // it ended, or it still runs without its folder when the watch is over (it was ended then)
    };
    Outcome outcome = Outcome::NotStarted;
    QString detail; // the exit code, the signal or the start's error
    bool started() const { return outcome == Outcome::Running || outcome == Outcome::Handed; }
};

// Starts program in its own session, detached (it runs on after the caller ends; its standard streams go to
// /dev/null), and watches it for up to watchMs: it has started once it holds dataFolder's lock. One that ends
// with success while another program holds that lock has handed over to it; one that still runs without the
// lock when the watch is over (a start error that waits for a click, a hang) is ended and counts as failed.
ProgramStart startAndWatch(const QString& program, const QStringList& arguments, const QString& workingFolder,
    const QString& dataFolder, int watchMs);

// Starts program detached in its own session (standard streams to /dev/null) without watching it; its pid,
// or 0 when it could not be started.
qint64 startDetachedQuietly(
    const QString& program, const QStringList& arguments, const QString& workingFolder);

// The pid of the bell program that holds dataFolder's lock now; 0 when none does (or it cannot be read).
qint64 bellProgramHolder(const QString& dataFolder);

// The guard of an installation: waits until the process updater has ended (however it ended: a kill too) and
// the bell program it was ending (endedBell, 0 for none) has ended as well (at most a minute), then, when no
// bell program runs on dataFolder, starts program on it and watches the start; a program that does not come
// up is replaced by the copy in backupFolder (when there is one) and that one is started. Returns what it
// did, a line for the log each.
QStringList guardBellProgram(qint64 updater, qint64 endedBell, const QString& program,
    const QString& dataFolder, const QString& backupFolder);

} // namespace tanvolet
