#pragma once

#include "common/platform/event_log.h"
#include "common/platform/process_table.h"

#include <QStringList>

namespace tanvolet::test {

class FakeProcessTable final : public ProcessTable
{
public:
    QList<ProcessInfo> list;
    OwnProcess own { 700, 600, 1000 };
    QList<qint64> ended; // processes of the list that have ended
    QStringList signalled; // "TERM pid" and "KILL pid", in order
    QList<ProcessInfo> processes() const override { return list; }
    // Only records the signal and reports whether the process runs. It ends nothing: a test that
    // wants the process gone adds its pid to ended, otherwise it keeps running even after KILL.
    bool sendSignal(const ProcessInfo& process, ProcessSignal signal) override
    {
        signalled.append(
            QStringLiteral("%1 %2").arg(signal == ProcessSignal::Kill ? "KILL" : "TERM").arg(process.pid));
        return isRunning(process);
    }
    // Processes are matched by pid alone; one that is not in list counts as not running.
    bool isRunning(const ProcessInfo& process) const override
    {
        return std::any_of(list.begin(), list.end(), [&](const ProcessInfo& p) {
            return p.pid == process.pid;
        }) && !ended.contains(process.pid);
    }
    OwnProcess self() const override { return own; }
};

// Keeps the lines in memory instead of writing files.
class MemoryEventLog final : public EventLog
{
public:
    explicit MemoryEventLog(const Clock& clock)
        : EventLog({}, clock, false)
    { }
    QStringList lines;
    void write(const QString& text) override { lines.append(text); }
    bool contains(const QString& part) const
    {
        return std::any_of(
            lines.begin(), lines.end(), [&](const QString& line) { return line.contains(part); });
    }
};

} // namespace tanvolet::test
