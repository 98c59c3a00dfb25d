#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tanvolet {

// The main window's two clock texts, renewed at every tick of the schedule: lblSaat, "dd MMMM yyyy dddd
// hh:mm" with its colon blinking (every other tick shows a space), and lblTarihSaat, the date, the day name,
// the time and the profile in force on four lines.
class ClockLabels
{
public:
    void update(const QDateTime& now, const QString& profile);
    QString lblSaat() const { return m_saat; }
    QString lblTarihSaat() const { return m_tarihSaat; }

private:
    QDate m_date;
    QString m_dayText;
    QString m_dateLines;
    QString m_saat;
    QString m_tarihSaat;
};

} // namespace tanvolet
