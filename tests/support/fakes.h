#pragma once

#include "common/platform/event_log.h"
#include "common/platform/process_table.h"

#include <QStringList>

namespace tanvolet::test {

class FakeProcessTable final : public ProcessTable
{
public:
    QList<ProcessInfo> list;
    QList<qint64> terminated;
    QList<ProcessInfo> processes() const override { return list; }
    bool terminate(qint64 pid) override
    {
        terminated.append(pid);
        return true;
    }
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
