/*
 * Ends the listed programs in two stages. ProgramlariKapat() matches the running processes against
 * the entries, asks each permitted match to end and stores those asked in m_waiting with a
 * single-shot timer. When that timer fires, afterGrace() kills the ones still running and empties
 * the entry, which a later ProgramlariKapat() call removes. Several calls can be in their grace at
 * once, each with its own entry.
 */
#include "bell/engine/program_closer.h"

#include "common/platform/event_log.h"
#include "common/platform/timer.h"

#include <QSet>

namespace tanvolet {

namespace {

// The rule on names already upper-cased.
bool containsEntry(const QString& upperExecutable, const QString& upperEntry)
{
    // Every string contains the empty string, so without the first test a blank entry would match
    // all processes. Trimming serves that test only: spaces in an entry still have to occur in the
    // process name.
    return !upperEntry.trimmed().isEmpty() && upperExecutable.contains(upperEntry);
}

} // namespace

bool programNameMatches(const QString& executable, const QString& entry)
{
    return containsEntry(executable.toUpper(), entry.toUpper());
}

ProgramCloser::ProgramCloser(ProcessTable& processes, TimerFactory& timers, EventLog& log)
    : m_processes(processes)
    , m_timers(timers)
    , m_log(log)
{ }

// Defined here because the header only declares Timer, and destroying the unique_ptr in each
// Waiting needs the complete type.
ProgramCloser::~ProgramCloser() = default;

QString ProgramCloser::untouchable(const ProcessInfo& process, const OwnProcess& own) const
{
    if (process.pid == own.pid)
        return QStringLiteral("it is the bell program itself");
    if (process.pid == own.parentPid)
        return QStringLiteral("it started the bell program");
    if (process.pid <= 1)
        return QStringLiteral("it is the system's first process");
    // Both ids must match, so a process started by this user but running with another user's
    // rights is left alone.
    if (process.realUid != own.uid || process.effectiveUid != own.uid)
        return QStringLiteral("it runs as another user");
    return {};
}

void ProgramCloser::ProgramlariKapat(const QList<ListedProgram>& programs)
{
    // Done before the check for an empty list, so that a call with nothing to close still drops
    // finished entries.
    m_waiting.remove_if([](const Waiting& w) { return w.processes.isEmpty(); });
    if (programs.isEmpty())
        return;
    const OwnProcess own = m_processes.self();
    QList<ProcessInfo> asked;
    QSet<qint64> seen;
    const QList<ProcessInfo> all = m_processes.processes();
    // Upper-cased once, not once for every entry: a long list runs on the thread that is about to play.
    QStringList upperNames;
    upperNames.reserve(all.size());
    for (const ProcessInfo& process : all)
        upperNames.append(process.name.toUpper());
    for (const ListedProgram& program : programs) {
        const QString entry = program.name.toUpper();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const ProcessInfo& process = all[i];
            if (seen.contains(process.pid) || !containsEntry(upperNames[i], entry))
                continue;
            // Marked before the checks below, so a process that fits two entries, such as "vlc"
            // and "vl", is signalled or refused once and logged once.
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
    // The lambda below keeps a reference to this entry. That holds because a std::list never moves
    // its elements when others are added or removed. The entry owns the timer, so dropping the
    // entry also ends the connection.
    Waiting& waiting = m_waiting.emplace_back(Waiting { m_timers.createTimer(), asked });
    waiting.timer->setSingleShot(true);
    QObject::connect(
        waiting.timer.get(), &Timer::timeout, waiting.timer.get(), [this, &waiting] { afterGrace(waiting); });
    waiting.timer->start(kGraceMs);
}

void ProgramCloser::afterGrace(Waiting& waiting)
{
    for (const ProcessInfo& process : std::as_const(waiting.processes)) {
        // A process that ended within the grace gets no second signal and no log line.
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
    // Emptying marks the entry as finished for waitingCount() and the next cleanup; the entry
    // itself must stay, since its timer is signalling right now. Processes that could not be
    // killed are let go too, with no further try.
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
