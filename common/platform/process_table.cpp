#include "common/platform/process_table.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/types.h>

namespace tanvolet {

bool ProcessTable::anyNameStartsWith(const QString& prefix) const
{
    const QList<ProcessInfo> list = processes();
    return std::any_of(list.begin(), list.end(),
        [&](const ProcessInfo& process) { return process.name.startsWith(prefix, Qt::CaseInsensitive); });
}

ProcProcessTable::ProcProcessTable(QString procRoot)
    : m_procRoot(std::move(procRoot))
{ }

namespace {

QString baseName(QString path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return cut >= 0 ? path.mid(cut + 1) : path;
}

QString readFirstArgument(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.read(4096);
    const qsizetype end = data.indexOf('\0');
    return QString::fromUtf8(end >= 0 ? data.left(end) : data);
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
        if (!isPid)
            continue;
        QString name = baseName(readFirstArgument(root.filePath(entry + QStringLiteral("/cmdline"))));
        if (name.isEmpty()) {
            QFile comm(root.filePath(entry + QStringLiteral("/comm")));
            if (comm.open(QIODevice::ReadOnly))
                name = QString::fromUtf8(comm.readAll()).trimmed();
        }
        if (!name.isEmpty())
            result.append({ pid, name });
    }
    return result;
}

bool ProcProcessTable::terminate(qint64 pid)
{
    if (pid <= 0)
        return false;
    return ::kill(static_cast<pid_t>(pid), SIGTERM) == 0;
}

} // namespace tanvolet
