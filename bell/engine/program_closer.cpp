#include "bell/engine/program_closer.h"

#include "common/platform/event_log.h"
#include "common/platform/timer.h"

#include <QSet>

namespace tanvolet {

bool programNameMatches(const QString& executable, const QString& entry)
{
    if (entry.trimmed().isEmpty())
        return false;
    return executable.toUpper().contains(entry.toUpper());
}

ProgramCloser::ProgramCloser(ProcessTable& processes, TimerFactory& timers, EventLog& log)
    : m_processes(processes)
    , m_timers(timers)
    , m_log(log)
{ }

ProgramCloser::~ProgramCloser() = default;

QString ProgramCloser::untouchable(const ProcessInfo& process, const OwnProcess& own) const
{
    if (process.pid == own.pid)
        return QStringLiteral("it is the bell program itself");
    if (process.pid == own.parentPid)
        return QStringLiteral("it started the bell program");
    if (process.pid <= 1)
        return QStringLiteral("it is the system's first process");
    if (process.realUid != own.uid || process.effectiveUid != own.uid)
        return QStringLiteral("it runs as another user");
    return {};
}

void ProgramCloser::ProgramlariKapat(const QList<ListedProgram>& programs)
{
    m_waiting.remove_if([](const Waiting& w) { return w.processes.isEmpty(); });
    if (programs.isEmpty())
        return;
    const OwnProcess own = m_processes.self();
    QList<ProcessInfo> asked;
    QSet<qint64> seen;
    const QList<ProcessInfo> all = m_processes.processes();
    for (const ListedProgram& program : programs) {
        for (const ProcessInfo& process : all) {
            if (seen.contains(process.pid) || !programNameMatches(process.name, program.name))
                continue;
            seen.insert(process.pid);
            const QString reason = untouchable(process, own);
            if (!reason.isEmpty()) {
                m_log.write(QStringLiteral("not closing program %1 (pid %2): %3")
                                .arg(process.name)
                                .arg(process.pid)
                                .arg(reason));
                continue;
            }
            if (!m_processes.sendSignal(process, ProcessSignal::Terminate)) {
                m_log.write(QStringLiteral("program %1 (pid %2) could not be asked to end")
                                .arg(process.name)
                                .arg(process.pid));
                continue;
            }
            m_log.write(QStringLiteral("closing program %1 (pid %2), listed as '%3'")
                            .arg(process.name)
                            .arg(process.pid)
                            .arg(program.name));
            asked.append(process);
        }
    }
    if (asked.isEmpty())
        return;
    Waiting& waiting = m_waiting.emplace_back(Waiting { m_timers.createTimer(), asked });
    waiting.timer->setSingleShot(true);
    QObject::connect(
        waiting.timer.get(), &Timer::timeout, waiting.timer.get(), [this, &waiting] { afterGrace(waiting); });
    waiting.timer->start(kGraceMs);
}

void ProgramCloser::afterGrace(Waiting& waiting)
{
    for (const ProcessInfo& process : std::as_const(waiting.processes)) {
        if (!m_processes.isRunning(process))
            continue;
        m_log.write(m_processes.sendSignal(process, ProcessSignal::Kill)
                ? QStringLiteral("program %1 (pid %2) still ran %3 ms after it was asked to end: killed")
                      .arg(process.name)
                      .arg(process.pid)
                      .arg(kGraceMs)
                : QStringLiteral("program %1 (pid %2) still runs and could not be killed")
                      .arg(process.name)
                      .arg(process.pid));
    }
    waiting.processes.clear();
}

int ProgramCloser::waitingCount() const
{
    int count = 0;
    for (const Waiting& waiting : m_waiting)
        count += static_cast<int>(waiting.processes.size());
    return count;
}

} // namespace tanvolet
