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
};

class ProcessTable
{
public:
    virtual ~ProcessTable() = default;
    virtual QList<ProcessInfo> processes() const = 0;
    virtual bool terminate(qint64 pid) = 0;

    // Whether a process runs whose executable name starts with prefix (case-insensitive).
    bool anyNameStartsWith(const QString& prefix) const;
};

// Reads /proc.
class ProcProcessTable final : public ProcessTable
{
public:
    explicit ProcProcessTable(QString procRoot = QStringLiteral("/proc"));
    QList<ProcessInfo> processes() const override;
    bool terminate(qint64 pid) override;

private:
    QString m_procRoot;
};

} // namespace tanvolet
