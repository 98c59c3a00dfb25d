#pragma once

#include "bell/engine/program_list.h"
#include "common/platform/process_table.h"

#include <QList>
#include <QString>
#include <list>
#include <memory>

namespace tanvolet {

class EventLog;
class Timer;
class TimerFactory;

// Whether a process of that executable name belongs to a list entry: the upper-cased name contains the
// upper-cased entry anywhere, so "winamp.exe" finds "Winamp.exe", "vlc" finds "vlc" and "a.exe" finds
// "java.exe" too. Upper case is Unicode's, the same for every locale: "ı" and "i" both become "I", while
// "İ" only matches itself. An empty entry matches nothing.
bool programNameMatches(const QString& executable, const QString& entry);

// Closes the listed programs before the bell program plays. Only processes of the user the bell program runs
// as are touched, and never the bell program itself, its parent or process 1. Each is asked to end (SIGTERM);
// one that still runs after the grace is killed (SIGKILL). Nothing waits: the grace is a timer, and the sound
// starts at once.
class ProgramCloser
{
public:
    static constexpr int kGraceMs = 2000;

    ProgramCloser(ProcessTable& processes, TimerFactory& timers, EventLog& log);
    ~ProgramCloser();
    ProgramCloser(const ProgramCloser&) = delete;
    ProgramCloser& operator=(const ProgramCloser&) = delete;

    void ProgramlariKapat(const QList<ListedProgram>& programs);
    // Processes asked to end whose grace has not run out yet.
    int waitingCount() const;

private:
    struct Waiting
    {
        std::unique_ptr<Timer> timer;
        QList<ProcessInfo> processes;
    };
    // Why that process must not be touched; empty when it may be.
    QString untouchable(const ProcessInfo& process, const OwnProcess& own) const;
    void afterGrace(Waiting& waiting);

    ProcessTable& m_processes;
    TimerFactory& m_timers;
    EventLog& m_log;
    // Each call's processes with the timer of their grace; ended ones are dropped at the next call (a timer
    // is never deleted while it signals).
    std::list<Waiting> m_waiting;
};

} // namespace tanvolet
