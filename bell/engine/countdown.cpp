/*
 * Builds the headings, background and remaining time of a countdown from a work item and the
 * current time, or a fixed face for a finished day.
 */
#include "bell/engine/countdown.h"

#include "bell/engine/work_list.h"

namespace tanvolet {

CountdownFace countdownFace(const WorkItem& next, const QTime& now)
{
    CountdownFace face;
    const QString remainingHeading = QStringLiteral("Kalan Süre:");
    if (next.Is2 == QStringLiteral("Öğrenci Zili")) {
        face = { QStringLiteral("Öğrenci Ziline"), remainingHeading, CountdownFace::Background::Green, {} };
    } else if (next.Is2 == QStringLiteral("Öğretmen Zili")) {
        face = { QStringLiteral("Öğretmen Ziline"), remainingHeading, CountdownFace::Background::Yellow, {} };
    } else if (next.Is2 == QStringLiteral("Çıkış Zili")) {
        face = { QStringLiteral("Dersten Çıkış Ziline"), remainingHeading, CountdownFace::Background::Red,
            {} };
    } else {
        face = { next.Is2, QStringLiteral(" Kalan Süre:"), CountdownFace::Background::Unchanged, {} };
    }
    // An unreadable time leaves remaining empty. With 08:30 due, 08:29:15 gives 45 seconds and
    // "0:00:45"; 08:30:05 gives -5, which is raised to 0.
    const QTime due = QTime::fromString(next.Saat, QStringLiteral("HH:mm"));
    if (due.isValid() && now.isValid())
        face.remaining = countdownText(std::max(0, now.secsTo(due)));
    return face;
}

CountdownFace dayOverFace()
{
    return { QStringLiteral("Bugün çalacak"), QStringLiteral("zil kalmadı."),
        CountdownFace::Background::Normal, QStringLiteral("-") };
}

QString countdownText(int seconds)
{
    // Negative input shows as zero. 3725 seconds gives 1 hour, 62 % 60 = 2 minutes and 5 seconds:
    // "1:02:05".
    seconds = std::max(0, seconds);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600)
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace tanvolet
