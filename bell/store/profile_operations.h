#pragma once

#include "bell/store/delivered_database.h"
#include "bell/store/profiles.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>

namespace tanvolet {

class Database;

// How a profile operation ended. Each operation is one transaction: when it fails, every table is as it
// was before, and error holds the database's text for the log (never for the user).
struct ProfileResult
{
    bool ok = false;
    QString error;
    explicit operator bool() const { return ok; }
};

// First and last day of a profile's range.
using ProfileRange = std::pair<QDate, QDate>;

// One column of a row to insert and its value.
struct ColumnValue
{
    QString column;
    QVariant value;
};

// The settings row (TABLEAYARLAR) a new profile starts with, owned by owner, its three bells on with the
// delivered sounds (an empty text where one is missing). The columns not listed keep their defaults until
// the constants are saved for every profile.
QList<ColumnValue> newProfileSettings(const QString& owner, const DeliveredBells& bells = {});
// The row of each day table a new profile starts with: no times set, no bell on, owned by owner.
QList<ColumnValue> newProfileDay(const QString& owner);

// Whether a profile of exactly this name is in the list.
bool isProfileNameUsed(const QList<ProfileRow>& profiles, const QString& name);

// An undated, non-main profile with the new-profile settings (the delivered bell sounds chosen) and an empty
// timetable for each weekday; no special bells, music or announcements.
ProfileResult createProfile(Database& db, const QString& name, const DeliveredBells& bells = {});

// An undated, non-main profile with the source's settings (every column), timetables, announcements and
// both music lists. Special bells are not copied: the copy gets fresh ones when it is first shown. Rows
// that belonged to no profile are claimed by the copy too.
ProfileResult copyProfile(Database& db, const QString& source, const QString& newName);

// Removes the profile and its rows; its special bells stay, for a later profile of the same name.
ProfileResult deleteProfile(Database& db, const QString& name);

// Makes name the one main profile.
ProfileResult makeMainProfile(Database& db, const QString& name);

// Stores an edited profile: its range (none: 01.01.2000 to 01.01.2100) and its name, which every row of
// the profile takes, special bells included; special bells a deleted profile of the new name left are
// removed. Runs also when the name is unchanged.
ProfileResult finishProfileEdit(
    Database& db, const QString& oldName, const QString& newName, const std::optional<ProfileRange>& range);

} // namespace tanvolet
