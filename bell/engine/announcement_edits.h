#pragma once

#include "bell/engine/schedule_lists.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace tanvolet {

class Database;

// The TARIH text of an announcement of kind picked on date, in the form the work list compares: the date
// ("dd.MM.yyyy") once, "-" daily, the weekday's name weekly, "15. Günü" monthly. Empty for any other kind.
QString announcementDateKey(const QString& kind, const QDate& date);

// The row that "Listeye Ekle" adds; nullopt when there is no file (or command) or the kind is unknown.
std::optional<AnnouncementRow> buildAnnouncement(
    const QString& kind, const QDate& date, const QTime& time, int level, const QString& file);

// Replaces the announcements of the profile with rows (kept in their order) and stores whether they are
// enabled (ANONSCAL of the profile's settings rows), in one transaction. False when a statement failed; the
// database is then unchanged.
bool saveAnnouncements(
    Database& db, const ProfileCondition& profile, const QList<AnnouncementRow>& rows, bool enabled);

} // namespace tanvolet
