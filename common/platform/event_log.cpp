/*
 * Appends time-stamped lines to a log file named after the current date and can copy them to
 * stderr. The clock is held by reference and read at every write, so it must outlive the log.
 */
#include "common/platform/event_log.h"

#include "common/platform/clock.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace tanvolet {

EventLog::EventLog(QString folder, const Clock& clock, bool toStderr)
    : m_folder(std::move(folder))
    , m_clock(clock)
    , m_toStderr(toStderr)
{ }

QString EventLog::currentFile() const
{
    if (m_folder.isEmpty())
        return {};
    return QDir(m_folder).filePath(m_clock.now().date().toString(QStringLiteral("yyyy-MM-dd")) + ".log");
}

void EventLog::write(const QString& text)
{
    const QString line = m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + u'\t' + text + u'\n';
    const QByteArray bytes = line.toUtf8();
    if (m_toStderr) {
        std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
        std::fflush(stderr);
    }
    // An empty folder name means no log file; a copy asked for on stderr is already out by now.
    if (m_folder.isEmpty())
        return;
    // Opened per line: the file follows the date, and nothing is lost when the process is killed.
    QDir().mkpath(m_folder);
    QFile file(currentFile());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(bytes);
}

} // namespace tanvolet
