#include "updater/bell_process.h"

#include "common/platform/data_paths.h"
#include "updater/program_install.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace tanvolet {

namespace {

constexpr int kPollMs = 100;
// How long a killed program may take to let its folder go.
constexpr int kKilledWaitMs = 10000;

// posix_spawn in a session of its own, every signal as a fresh program has it, the standard streams on
// /dev/null; 0 with error set when it could not be started.
pid_t spawnQuietly(
    const QString& program, const QStringList& arguments, const QString& workingFolder, QString* error)
{
    std::vector<QByteArray> encoded { QFile::encodeName(program) };
    for (const QString& argument : arguments)
        encoded.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    const QByteArray folder = QFile::encodeName(workingFolder);
    if (!workingFolder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.constData());
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    sigset_t none;
    sigset_t defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (const int signal : { SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGCHLD })
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(
        &attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, argv.front(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) {
        if (error)
            *error = QString::fromLocal8Bit(std::strerror(failed));
        return 0;
    }
    return pid;
}

struct LockHolder
{
    qint64 pid = 0;
    QString host;
};

// What the program that holds the lock wrote into it: "pid host".
LockHolder lockHolder(const QString& dataFolder)
{
    QFile file(instanceLockFile(dataFolder));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> fields = file.read(4096).trimmed().split(' ');
    LockHolder holder;
    bool ok = false;
    holder.pid = fields.value(0).toLongLong(&ok);
    if (!ok || holder.pid <= 0)
        holder.pid = 0;
    holder.host = QString::fromUtf8(fields.value(1));
    return holder;
}

// The file a process runs (a file replaced since it started is still named, without the kernel's mark).
QString executableOf(qint64 pid)
{
    QString target = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
    const QString deleted = QStringLiteral(" (deleted)");
    if (target.endsWith(deleted))
        target.chop(deleted.size());
    return target;
}

// As the bell program writes it into its lock.
QString localHostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0)
        return {};
    return QString::fromLocal8Bit(name);
}

QString canonical(const QString& file)
{
    const QString path = QFileInfo(file).canonicalFilePath();
    return path.isEmpty() ? QFileInfo(file).absoluteFilePath() : path;
}

QString exitText(int status)
{
    if (WIFSIGNALED(status))
        return QStringLiteral("ended by signal %1").arg(WTERMSIG(status));
    return QStringLiteral("exit code %1").arg(WEXITSTATUS(status));
}

} // namespace

bool bellProgramRunsOn(const QString& dataFolder)
{
    const int fd = ::open(QFile::encodeName(instanceLockFile(dataFolder)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

BellProgramEnd endBellProgram(const QString& dataFolder, const QString& programFile, int waitMs)
{
    if (!bellProgramRunsOn(dataFolder))
        return BellProgramEnd::NotRunning;
    const LockHolder holder = lockHolder(dataFolder);
    if (holder.pid == 0 || holder.host != localHostName())
        return BellProgramEnd::Elsewhere;
    // Held from here on: a pid used again by another process later is never signalled.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(holder.pid), 0));
    if (pidfd < 0)
        return bellProgramRunsOn(dataFolder) ? BellProgramEnd::Elsewhere : BellProgramEnd::NotRunning;
    const bool ours = canonical(executableOf(holder.pid)) == canonical(programFile);
    if (!ours) {
        ::close(pidfd);
        return BellProgramEnd::Elsewhere;
    }
    ::syscall(SYS_pidfd_send_signal, pidfd, SIGTERM, nullptr, 0);
    const auto released = [&](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (bellProgramRunsOn(dataFolder)) {
            if (waited.elapsed() > ms)
                return false;
            QThread::msleep(kPollMs);
        }
        return true;
    };
    BellProgramEnd end = BellProgramEnd::Ended;
    if (!released(waitMs)) {
        // Its unload gives the amplifier 5 s: a program still there long after is hung. Left alone, it would
        // end at some later moment on the signal it was sent, with no one to start it again.
        ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0);
        end = released(kKilledWaitMs) ? BellProgramEnd::Killed : BellProgramEnd::StillRunning;
    }
    ::close(pidfd);
    return end;
}

ProgramStart startAndWatch(const QString& program, const QStringList& arguments, const QString& workingFolder,
    const QString& dataFolder, int watchMs)
{
    QString error;
    const pid_t pid = spawnQuietly(program, arguments, workingFolder, &error);
    if (pid == 0)
        return { ProgramStart::Outcome::NotStarted, error };

    QElapsedTimer watched;
    watched.start();
    for (;;) {
        int status = 0;
        const pid_t ended = ::waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            const bool success = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            // Ended well only counts where another bell program holds the folder (it was asked to show).
            if (success && bellProgramRunsOn(dataFolder))
                return { ProgramStart::Outcome::Handed, exitText(status) };
            return { ProgramStart::Outcome::Failed, exitText(status) };
        }
        if (bellProgramRunsOn(dataFolder) && lockHolder(dataFolder).pid == pid)
            return { ProgramStart::Outcome::Running, QStringLiteral("holds its data folder") };
        if (watched.elapsed() > watchMs)
            break;
        QThread::msleep(kPollMs);
    }
    // Still there without its folder: a start error waiting for a click nobody gives, or a hang.
    if (bellProgramRunsOn(dataFolder)) {
        // Another one holds the folder (the lock's holder could not be read as this one): it runs.
        return { ProgramStart::Outcome::Running, QStringLiteral("runs; the folder is held") };
    }
    ::kill(pid, SIGTERM);
    for (int i = 0; i < 30 && ::waitpid(pid, nullptr, WNOHANG) == 0; ++i)
        QThread::msleep(kPollMs);
    if (::waitpid(pid, nullptr, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    return { ProgramStart::Outcome::Failed,
        QStringLiteral("did not take its data folder within %1 s").arg(watchMs / 1000) };
}

qint64 startDetachedQuietly(
    const QString& program, const QStringList& arguments, const QString& workingFolder)
{
    return spawnQuietly(program, arguments, workingFolder, nullptr);
}

qint64 bellProgramHolder(const QString& dataFolder)
{
    return bellProgramRunsOn(dataFolder) ? lockHolder(dataFolder).pid : 0;
}

namespace {

// Waits for the process to end, at most ms (-1: without end).
void waitForEnd(qint64 pid, int ms)
{
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0));
    if (pidfd < 0)
        return; // gone already
    pollfd ended { pidfd, POLLIN, 0 };
    while (::poll(&ended, 1, ms) < 0 && errno == EINTR) { }
    ::close(pidfd);
}

} // namespace

QStringList guardBellProgram(qint64 updater, qint64 endedBell, const QString& program,
    const QString& dataFolder, const QString& backupFolder)
{
    waitForEnd(updater, -1);
    // The bell program the updater was ending may still be switching its amplifier off.
    if (endedBell > 0)
        waitForEnd(endedBell, 60000);
    if (bellProgramRunsOn(dataFolder))
        return { QStringLiteral("guard: the updater ended; a bell program runs") };
    QStringList lines;
    const QStringList arguments { QStringLiteral("--data-dir"), dataFolder };
    const QString folder = QFileInfo(program).absolutePath();
    const ProgramStart start = startAndWatch(program, arguments, folder, dataFolder, 30000);
    lines << QStringLiteral("guard: the updater ended without a bell program running: %1 %2 (%3)")
                 .arg(program, start.started() ? QStringLiteral("started") : QStringLiteral("did not start"),
                     start.detail);
    if (start.started() || backupFolder.isEmpty())
        return lines;
    // What the switch put in place does not come up: the program that worked goes back.
    const QString saved = QDir(backupFolder).filePath(QFileInfo(program).fileName());
    const bool restored = backUpFile(saved, folder);
    if (!restored) {
        lines << QStringLiteral("guard: the backup %1 could not be put back").arg(saved);
        return lines;
    }
    const ProgramStart again = startAndWatch(program, arguments, folder, dataFolder, 30000);
    lines << QStringLiteral("guard: the backup %1 was put back and %2 (%3)")
                 .arg(saved, again.started() ? QStringLiteral("started") : QStringLiteral("did not start"),
                     again.detail);
    return lines;
}

} // namespace tanvolet
