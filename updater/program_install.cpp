/*
 * Puts the files of an unpacked release over the installed ones and keeps the folder around them
 * tidy. installRelease unpacks into a temporary folder, checks, makes runnable and tries the
 * program there, syncs the files to disk, asks beforeSwitch for leave and then renames them into
 * place. Up to the first rename the installed files are untouched, so an earlier failure needs no
 * undoing. backUpFile serves both ways: it saves the old program and brings it back. The remove
 * and prune functions pick entries by name pattern, so these patterns must match the names given
 * when the entries are made.
 */
#include "updater/program_install.h"

#include "common/ftp/archives.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tanvolet {

namespace {

const QString kUnpackPrefix = QStringLiteral(".kurulum-");

// The programs of a release that must be runnable whatever modes the archive kept.
const QStringList kPrograms
    = { QStringLiteral("tanvolet"), QStringLiteral("yenilemat"), QStringLiteral("kapamat") };

// Forces a file's contents, or with folder set a folder's entries, from the cache to the disk.
bool syncPath(const QString& path, bool folder)
{
    const int fd
        = ::open(QFile::encodeName(path).constData(), (folder ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

void removeInstallLeftovers(const QString& programFolder)
{
    const QDir folder(programFolder);
    // The prefix starts with a dot, so without QDir::Hidden these folders would not be listed.
    for (const QString& name :
        folder.entryList({ kUnpackPrefix + u'*' }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(folder.filePath(name)).removeRecursively();
}

void removeDownloadLeftovers(const QString& programFolder, const QString& downloadName)
{
    const QDir folder(programFolder);
    // For exetemp.arj the pattern also takes in exetemp.arj.minisig, so downloadName must not
    // begin the name of a file that has to stay.
    for (const QString& name : folder.entryList({ downloadName + u'*' }, QDir::Files | QDir::Hidden))
        QFile::remove(folder.filePath(name));
}

QString versionAnswerProblem(const QString& program, const QString& name, int timeoutMs)
{
    QTemporaryDir scratch;
    QProcess run;
    run.setWorkingDirectory(scratch.isValid() ? scratch.path() : QDir::tempPath());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets a Qt program answer without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    run.setProcessEnvironment(env);
    run.setStandardInputFile(QProcess::nullDevice());
    run.start(program, { QStringLiteral("--version") });
    // Starting and finishing are each given timeoutMs, so the call can take about twice that, plus
    // the second allowed after a kill.
    if (!run.waitForStarted(timeoutMs))
        return QStringLiteral("not started: %1").arg(run.errorString());
    if (!run.waitForFinished(timeoutMs)) {
        run.kill();
        run.waitForFinished(1000);
        return QStringLiteral("no answer within %1 s").arg(timeoutMs / 1000);
    }
    const QString output = QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
    const QString errors = QString::fromLocal8Bit(run.readAllStandardError()).trimmed().left(300);
    if (run.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("ended by a signal %1").arg(errors);
    if (run.exitCode() != 0)
        return QStringLiteral("exit code %1 %2").arg(run.exitCode()).arg(errors);
    // The space belongs to the check: for the name tanvolet, "tanvolet 2.1" passes and "tanvoletx
    // 2.1" does not.
    if (!output.startsWith(name + u' '))
        return QStringLiteral("answered \"%1\"").arg(output.left(100));
    return {};
}

InstallResult installRelease(const QString& archive, const QString& programFolder, const QString& executable,
    const InstallSteps& steps)
{
    const auto reached = [&](const char* step) {
        if (steps.checkpoint)
            steps.checkpoint(step);
    };
    if (!QFileInfo(archive).isFile())
        return { InstallResult::Outcome::NoArchive, archive };
    removeInstallLeftovers(programFolder);
    // In the program folder itself: the moves below are renames within one file system.
    QTemporaryDir unpacked(QDir(programFolder).filePath(kUnpackPrefix + QStringLiteral("XXXXXX")));
    if (!unpacked.isValid())
        return { InstallResult::Outcome::MoveFailed, unpacked.errorString() };
    if (!ArjAc(archive, unpacked.path()))
        return { InstallResult::Outcome::Unreadable, archive };
    reached("acildi");
    const QDir from(unpacked.path());
    if (!QFileInfo(from.filePath(executable)).isFile())
        return { InstallResult::Outcome::NoProgram, executable };

    // Top-level files alone are taken; folders inside the archive go away with the temporary
    // folder, whose destructor clears it on each return.
    QStringList files = from.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    files.removeAll(executable);
    // An archive with kapamat, tanvolet and yenilemat is moved as kapamat, yenilemat, tanvolet
    // when executable is tanvolet.
    files.append(executable); // the program last: once it is new, everything is
    for (const QString& name : files) {
        const QString path = from.filePath(name);
        if (kPrograms.contains(name)) {
            QFile::setPermissions(path,
                QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ReadOwner
                    | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        }
    }
    // A release whose program cannot even start (a library it needs is missing) never replaces one that
    // works.
    QString problem;
    if (steps.tryProgram && !steps.tryProgram(from.filePath(executable), &problem))
        return { InstallResult::Outcome::DoesNotStart, problem };
    // Contents reach the disk before any rename; otherwise a power cut could keep the new name but
    // lose the data behind it.
    for (const QString& name : files) {
        if (!syncPath(from.filePath(name), false))
            return { InstallResult::Outcome::MoveFailed, name };
    }
    // Asked after all the checks and slow work, so the bells are silent for little more than the
    // renames.
    if (steps.beforeSwitch && !steps.beforeSwitch())
        return { InstallResult::Outcome::NotSwitched, {} };
    const QDir to(programFolder);
    bool first = true;
    for (const QString& name : files) {
        if (std::rename(QFile::encodeName(from.filePath(name)).constData(),
                QFile::encodeName(to.filePath(name)).constData())
            != 0)
            return { InstallResult::Outcome::MoveFailed, name };
        if (std::exchange(first, false))
            reached("tasiniyor");
    }
    // The result is not looked at: the files are already switched and nothing could be taken back
    // here.
    syncPath(programFolder, true);
    return { InstallResult::Outcome::Installed, {} };
}

void removeSendLeftovers(const QString& programFolder)
{
    const QDir folder(programFolder);
    // The wildcard alone would also catch _notes.arj; the expression wants exactly ten digits, as
    // in _2403051015.arj.
    static const QRegularExpression stamp(QStringLiteral("^_\\d{10}\\.arj$"));
    for (const QString& name : folder.entryList({ QStringLiteral("_*.arj") }, QDir::Files | QDir::Hidden)) {
        if (stamp.match(name).hasMatch())
            QFile::remove(folder.filePath(name));
    }
}

void pruneBackups(const QString& backups, int kept)
{
    QList<std::pair<QDateTime, QString>> dated;
    const QDir folder(backups);
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDateTime made = QDateTime::fromString(name, QStringLiteral("ddMMyyyy_HHmmss"));
        if (made.isValid())
            dated.append({ made, name });
    }
    // Sorted by the parsed date, newest first, because names starting with the day do not sort by
    // age: 31012024 comes after 01022024 as text. With kept at 3 and five dated folders, indexes 3
    // and 4 are removed.
    std::sort(dated.begin(), dated.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (qsizetype i = kept; i < dated.size(); ++i)
        QDir(folder.filePath(dated[i].second)).removeRecursively();
}

bool backUpFile(const QString& file, const QString& folder)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // QSaveFile writes to a temporary file and renames it on commit; a return before that leaves
    // an existing file of this name as it was.
    QSaveFile copy(QDir(folder).filePath(QFileInfo(file).fileName()));
    if (!copy.open(QIODevice::WriteOnly))
        return false;
    while (!source.atEnd()) {
        const QByteArray piece = source.read(1 << 20);
        if (piece.isEmpty() && source.error() != QFileDevice::NoError)
            return false;
        if (copy.write(piece) != piece.size())
            return false;
    }
    // Carries the execute bits over; without them a program put back from its backup could not be
    // started.
    copy.setPermissions(source.permissions());
    return copy.commit();
}

} // namespace tanvolet
