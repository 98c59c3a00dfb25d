#pragma once

#include "bell/store/profiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tanvolet {

class Database;

// A music list as the page holds it: names and paths side by side, in stored order.
struct MusicList
{
    QStringList names;
    QStringList paths;
    qsizetype size() const { return paths.size(); }
};

// One row of the dated announcements (the first five columns of TABLEANONS).
struct AnnouncementRow
{
    QString TARIH;
    QString SAAT; // cut to five characters
    QString SUREC;
    QString SEVIYE;
    QString SES_DOSYASI; // a sound file, or "Amfiyi Aç" / "Amfiyi Kapat"
};

// The four repeat kinds of a dated announcement, as stored in SUREC.
inline constexpr auto kAnnouncementOnce = "Bir Kez";
inline constexpr auto kAnnouncementDaily = "Günlük";
inline constexpr auto kAnnouncementWeekly = "Haftalık";
inline constexpr auto kAnnouncementMonthly = "Aylık";

inline constexpr auto kAmplifierOnCommand = "Amfiyi Aç";
inline constexpr auto kAmplifierOffCommand = "Amfiyi Kapat";

// Whether an announcement's file column holds one of the two amplifier commands instead of a sound.
inline bool isAmplifierCommand(const QString& file)
{
    return file == QString::fromUtf8(kAmplifierOnCommand) || file == QString::fromUtf8(kAmplifierOffCommand);
}

enum class MusicKind { Break, Lesson };

// Reads a music list of the profile; rows whose file is missing are left out. False when the read failed
// (the list is then left as it was).
bool loadMusicList(Database& db, const ProfileCondition& condition, MusicKind kind, MusicList& list,
    const std::function<bool(const QString&)>& fileExists);

// Reads the announcements of the profile; a row is kept when it names an amplifier command or an existing
// file.
bool loadAnnouncements(Database& db, const ProfileCondition& condition, QList<AnnouncementRow>& rows,
    const std::function<bool(const QString&)>& fileExists);

} // namespace tanvolet
