#pragma once

#include <QString>
#include <functional>

namespace tanvolet {

// A release archive put in place of the installed programs. The archive is unpacked into a fresh folder
// inside the program folder first; only when it holds the program is each file moved over its old copy by a
// rename, the program itself last. A rename replaces a file whole, so a power cut or a kill at any moment
// leaves every program file either old or new, and the program able to start.
struct InstallResult
{
    enum class Outcome {
        Installed,
        NoArchive, // the archive is missing
        Unreadable, // arj could not unpack it, or it names a path outside the folder
        NoProgram, // unpacked, but the program is not in it: nothing was changed
        DoesNotStart, // the unpacked program does not start: nothing was changed
        NotSwitched, // the step before the switch said no (the bell program did not end): nothing was changed
        MoveFailed, // a file could not be put in place (the folder is as the moves left it)
    };
    Outcome outcome = Outcome::Unreadable;
    QString detail;
    bool installed() const { return outcome == Outcome::Installed; }
};

struct InstallSteps
{
    // Called with a step's name ("acildi" after unpacking, "tasiniyor" after the first move), for the tests
    // that end the updater at each step.
    std::function<void(const char*)> checkpoint;
    // Whether the unpacked program starts (detail: why not); asked before anything is moved.
    std::function<bool(const QString& program, QString* detail)> tryProgram;
    // Right before the first move (the running program is ended there); false changes nothing.
    std::function<bool()> beforeSwitch;
};

InstallResult installRelease(const QString& archive, const QString& programFolder, const QString& executable,
    const InstallSteps& steps = {});

// Runs `program --version` in a scratch folder: empty when it ends well within timeoutMs and names itself
// (its output starts with name), else what went wrong.
QString versionAnswerProblem(const QString& program, const QString& name, int timeoutMs);

// Removes what an interrupted installation left in the program folder (its unpacking folders).
void removeInstallLeftovers(const QString& programFolder);

// Removes downloadName and what a download cut short left beside it (its signature, partial copies).
void removeDownloadLeftovers(const QString& programFolder, const QString& downloadName);

// Removes the database copies ("_yyMMddHHmm.arj") that a run cut short while sending left in the program
// folder.
void removeSendLeftovers(const QString& programFolder);

// Keeps the newest `kept` backup folders (named ddMMyyyy_HHmmss) in backups and removes the older ones; other
// entries are left alone.
void pruneBackups(const QString& backups, int kept);

// Copies file into folder under its own name, replacing an earlier copy only once the new one is whole.
bool backUpFile(const QString& file, const QString& folder);

} // namespace tanvolet
