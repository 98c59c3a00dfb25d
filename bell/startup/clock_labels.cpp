/*
 * Builds both clock texts at each update and formats the Turkish date parts again just when the
 * date has changed.
 */
#include "bell/startup/clock_labels.h"

#include <QLocale>

namespace tanvolet {

void ClockLabels::update(const QDateTime& now, const QString& profile)
{
    const QDate date = now.date();
    if (date != m_date) {
        const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
        m_date = date;
        m_dayText = turkish.toString(date, QStringLiteral("dd MMMM yyyy dddd"));
        m_dateLines = turkish.toString(date, QStringLiteral("dd MMMM yyyy")) + u'\n'
            + turkish.toString(date, QStringLiteral("dddd")) + u'\n';
    }
    const QString hhmm = now.time().toString(QStringLiteral("HH:mm"));
    const QString withColon = m_dayText + QStringLiteral("  ") + hhmm;
    // Comparing with the previous text makes the blink: "12:05" is followed by "12 05", then by
    // "12:05" again, and a new minute starts with its colon.
    m_saat = m_saat != withColon ? withColon
                                 : m_dayText + QStringLiteral("  ") + QString(hhmm).replace(u':', u' ');
    m_tarihSaat = m_dateLines + hhmm + u'\n' + QStringLiteral("Düzen : ") + profile;
}

} // namespace tanvolet
