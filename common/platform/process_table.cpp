/*
 * Lists processes from the text files under the proc root and signals or checks one of them later.
 * An entry is a snapshot: its pid together with its start time identifies the process, and both
 * sendSignal() and isRunning() read the start time again before relying on the pid. Processes may
 * end at any moment during a listing, so unreadable files leave default values or drop the entry
 * instead of failing the whole list.
 */
#include "common/platform/process_table.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <optional>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

namespace tanvolet {

bool ProcessTable::ProgramCalisiyorMu(const QString& name) const
{
    const QString windowsName = name + QStringLiteral(".exe");
    const QList<ProcessInfo> list = processes();
    return std::any_of(list.begin(), list.end(),
        [&](const ProcessInfo& process) { return process.name == name || process.name == windowsName; });
}

ProcProcessTable::ProcProcessTable(QString procRoot)
    : m_procRoot(std::move(procRoot))
{ }

namespace {

QString baseName(QString path)
{
    // Both separators count, as a Windows program's first argument may be a path with backslashes:
    // "C:\a\b.exe" gives "b.exe". Without a separator the whole text is the name.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut >= 0 ? path.mid(cut + 1) : path;
}

QByteArray readSmallFile(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 4096 bytes, so a very long command line costs little; a first argument longer
    // than that is cut.
    return f.read(4096);
}

QString readFirstArgument(const QString& file)
{
    const QByteArray data = readSmallFile(file);
    // The arguments in cmdline are separated by zero bytes, so the first one may contain spaces.
    const qsizetype end = data.indexOf('\0');
    return QString::fromUtf8(end >= 0 ? data.left(end) : data);
}

struct StatLine
{
    char state = '?';
    qint64 parentPid = 0;
    quint64 startTime = 0;
};

// /proc/PID/stat: the name in parentheses may hold spaces and ')', so the fields are counted after the last
// ')': state, parent pid, then the start time as the twentieth.
std::optional<StatLine> readStat(const QString& procRoot, qint64 pid)
{
    const QByteArray data = readSmallFile(QStringLiteral("%1/%2/stat").arg(procRoot).arg(pid));
    const qsizetype close = data.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    // For "42 (a) b) S 7 ..." the text after the last ')' gives "S" as field 0 and "7" as field 1.
    // The start time, twentieth in this count, is index 19, hence the minimum of 20 fields.
    const QList<QByteArray> fields = data.mid(close + 1).simplified().split(' ');
    if (fields.size() < 20 || fields[0].isEmpty())
        return std::nullopt;
    StatLine line;
    bool parentOk = false;
    bool startOk = false;
    line.state = fields[0].at(0);
    line.parentPid = fields[1].toLongLong(&parentOk);
    line.startTime = fields[19].toULongLong(&startOk);
    if (!parentOk || !startOk)
        return std::nullopt;
    return line;
}

// The real and the effective user of the "Uid:" line of /proc/PID/status.
void readUids(const QString& procRoot, qint64 pid, ProcessInfo& process)
{
    const QByteArray data = readSmallFile(QStringLiteral("%1/%2/status").arg(procRoot).arg(pid));
    for (const QByteArray& line : data.split('\n')) {
        if (!line.startsWith("Uid:"))
            continue;
        const QList<QByteArray> ids = line.mid(4).simplified().split(' ');
        bool realOk = false;
        bool effectiveOk = false;
        const qint64 real = ids.value(0).toLongLong(&realOk);
        const qint64 effective = ids.value(1).toLongLong(&effectiveOk);
        // Both ids are set or neither: a damaged line leaves them at -1, unknown, and not at 0,
        // which would mean root.
        if (realOk && effectiveOk) {
            process.realUid = real;
            process.effectiveUid = effective;
        }
        return;
    }
}

// An entry recorded with start 9000 no longer matches once its pid belongs to a process started at
// 12000. A stat file that cannot be read counts as no match.
bool sameStart(const QString& procRoot, const ProcessInfo& process)
{
    const std::optional<StatLine> now = readStat(procRoot, process.pid);
    return now && now->startTime == process.startTime;
}

int signalNumber(ProcessSignal signal)
{
    return signal == ProcessSignal::Kill ? SIGKILL : SIGTERM;
}

} // namespace

QList<ProcessInfo> ProcProcessTable::processes() const
{
    QList<ProcessInfo> result;
    const QDir root(m_procRoot);
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        // The proc root also holds folders that are no processes; only names that are whole
        // numbers are pids.
        if (!isPid)
            continue;
        ProcessInfo process;
        process.pid = pid;
        process.name = baseName(readFirstArgument(root.filePath(entry + QStringLiteral("/cmdline"))));
        // Kernel threads and ended processes have an empty cmdline. The comm name used instead is
        // cut by the kernel to 15 characters, so a longer name will not match in full.
        if (process.name.isEmpty())
            process.name
                = QString::fromUtf8(readSmallFile(root.filePath(entry + QStringLiteral("/comm")))).trimmed();
        if (process.name.isEmpty())
            continue;
        // Without a readable stat the start time stays 0, and sameStart() then refuses the entry
        // unless the process really reports 0.
        if (const std::optional<StatLine> stat = readStat(m_procRoot, pid)) {
            process.parentPid = stat->parentPid;
            process.startTime = stat->startTime;
        }
        readUids(m_procRoot, pid, process);
        result.append(process);
    }
    return result;
}

bool ProcProcessTable::sendSignal(const ProcessInfo& process, ProcessSignal signal)
{
    // For kill(), 0 and negative numbers address process groups or every process, and 1 is the
    // init process.
    if (process.pid <= 1)
        return false;
    const auto pid = static_cast<pid_t>(process.pid);
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (fd < 0) {
        // Kernels before 5.3: the start is checked right before the signal.
        if (errno != ENOSYS || !sameStart(m_procRoot, process))
            return false;
        return ::kill(pid, signalNumber(signal)) == 0;
    }
    // The pidfd holds on to the process that had the pid when it was opened; if that is still the entry's
    // process now, the signal can reach no other.
    const bool sent = sameStart(m_procRoot, process)
        && ::syscall(SYS_pidfd_send_signal, fd, signalNumber(signal), nullptr, 0) == 0;
    ::close(fd);
    return sent;
}

bool ProcProcessTable::isRunning(const ProcessInfo& process) const
{
    const std::optional<StatLine> now = readStat(m_procRoot, process.pid);
    // A zombie keeps its pid and start time until its parent collects it, so the state has to be
    // checked as well.
    return now && now->startTime == process.startTime && now->state != 'Z' && now->state != 'X';
}

OwnProcess ProcProcessTable::self() const
{
    return { static_cast<qint64>(::getpid()), static_cast<qint64>(::getppid()),
        static_cast<qint64>(::getuid()) };
}

} // namespace tanvolet
