#pragma once

#include <QString>

namespace tanvolet {

class Clock;

// One line per event in <folder>/YYYY-MM-DD.log and, when asked, on stderr. The answer to
// "why did the bell not ring at 10:40?". Never pass a secret to it.
class EventLog
{
public:
    EventLog(QString folder, const Clock& clock, bool toStderr);
    virtual ~EventLog() = default;

    virtual void write(const QString& text);
    QString folder() const { return m_folder; }
    // Path of today's file.
    QString currentFile() const;

private:
    QString m_folder;
    const Clock& m_clock;
    bool m_toStderr;
};

} // namespace tanvolet
