#pragma once

#include "bell/engine/bell_settings.h"
#include "bell/engine/day_timetable.h"
#include "bell/engine/schedule_lists.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace tanvolet {

// The words of the work list, compared literally by the engine.
inline const QString kWorkAmpOn = QStringLiteral("Amfi Aç");
inline const QString kWorkAmpOff = QStringLiteral("Amfi Kapat");
inline const QString kWorkBreakSong = QStringLiteral("Ara Şarkısı Çal");
inline const QString kWorkLessonSong = QStringLiteral("Ders Şarkısı Çal");
inline const QString kWorkWait = QStringLiteral("Bekle");
inline const QString kWorkPowerOff = QStringLiteral("Bilg.Kapat");

// One timed item of the day. Item 1 (index 0) is the header: empty Saat, the day's name in Is2.
struct WorkItem
{
    QString Saat;
    QString Is1;
    QString Is2;
    QString Is3;
    QString tag; // the special-bell tag, only on items whose Is2 starts with "*"

    bool operator==(const WorkItem&) const = default;
};

using WorkList = QList<WorkItem>;

struct WorkListInput
{
    const DayTimetable& day;
    const BellSettings& settings;
    qsizetype breakSongs = 0;
    qsizetype lessonSongs = 0;
    const QList<AnnouncementRow>& announcements;
    QDate today;
    std::function<bool(const QString&)> fileExists;
};

// Builds today's work list from the timetable, the settings, the music list sizes and the announcements.
WorkList ListeOlustur(const WorkListInput& input);

// Whether a dated announcement row falls on day.
bool announcementFallsOn(const AnnouncementRow& row, const QDate& day);

} // namespace tanvolet
