#pragma once

#include <QList>
#include <QString>

namespace tanvolet {

struct ProcessInfo
{
    qint64 pid = 0;
    // File name of the executable without folder, as started (a Windows program run through a
    // compatibility layer keeps its ".exe").
    QString name;
    qint64 parentPid = 0;
    // -1 when unknown (the process ended while it was read).
    qint64 realUid = -1;
    qint64 effectiveUid = -1;
    // When the process started, in clock ticks after boot: a pid used again later belongs to a process
    // with another start.
    quint64 startTime = 0;
};

// The bell program's own process, its parent and its user.
struct OwnProcess
{
    qint64 pid = 0;
    qint64 parentPid = 0;
    qint64 uid = -1;
};

enum class ProcessSignal { Terminate, Kill };

class ProcessTable
{
public:
    virtual ~ProcessTable() = default;
    virtual QList<ProcessInfo> processes() const = 0;
    // Sends the signal to the process of that entry, only while its pid still names the same process (the
    // same start); false when it has gone or could not be signalled.
    virtual bool sendSignal(const ProcessInfo& process, ProcessSignal signal) = 0;
    // Whether the process of that entry still runs (one that has ended and waits for its parent has not).
    virtual bool isRunning(const ProcessInfo& process) const = 0;
    virtual OwnProcess self() const = 0;

    // Whether a process runs whose executable is name or name + ".exe" (case-sensitive).
    bool ProgramCalisiyorMu(const QString& name) const;
};

// Reads /proc; signals through a pidfd, so that a pid used again by another process is never hit.
class ProcProcessTable final : public ProcessTable
{
public:
    explicit ProcProcessTable(QString procRoot = QStringLiteral("/proc"));
    QList<ProcessInfo> processes() const override;
    bool sendSignal(const ProcessInfo& process, ProcessSignal signal) override;
    bool isRunning(const ProcessInfo& process) const override;
    OwnProcess self() const override;

private:
    QString m_procRoot;
};

} // namespace tanvolet
