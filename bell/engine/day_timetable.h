#pragma once

#include "bell/store/profiles.h"

#include <QString>
#include <QStringList>
#include <array>

namespace tanvolet {

class Database;

// The three bells of a timetable row, as the grid's cells and the special-bell columns know them.
enum class BellCell { Student, Teacher, Exit };

// One lesson slot of a weekday: the three bell times ("HH:MM" or "__:__"), their special-bell tags and the
// four flags. Slot 24 only uses the exit time and flag: the power-off minute.
struct DaySlot
{
    QString Ogrn = QStringLiteral("__:__");
    QString Basla = QStringLiteral("__:__");
    QString Bitir = QStringLiteral("__:__");
    QString OgrnTag;
    QString BaslaTag;
    QString BitirTag;
    bool OgrnChk = false;
    bool BaslaChk = false;
    bool BittiChk = false;
    bool TeneffusChk = false;

    // The time, special-bell tag and box of one of the row's three bells.
    QString& time(BellCell kind)
    {
        return kind == BellCell::Student ? Ogrn : kind == BellCell::Teacher ? Basla : Bitir;
    }
    const QString& time(BellCell kind) const { return const_cast<DaySlot*>(this)->time(kind); }
    QString& tag(BellCell kind)
    {
        return kind == BellCell::Student ? OgrnTag : kind == BellCell::Teacher ? BaslaTag : BitirTag;
    }
    const QString& tag(BellCell kind) const { return const_cast<DaySlot*>(this)->tag(kind); }
    bool& bell(BellCell kind)
    {
        return kind == BellCell::Student ? OgrnChk : kind == BellCell::Teacher ? BaslaChk : BittiChk;
    }
    bool bell(BellCell kind) const { return const_cast<DaySlot*>(this)->bell(kind); }
};

inline constexpr BellCell kBellCells[] = { BellCell::Student, BellCell::Teacher, BellCell::Exit };

// One weekday of one profile, as the timetable page shows it and the work list is built from it.
struct DayTimetable
{
    std::array<DaySlot, 24> rows;
    QString GunSaatCheck = QString(96, u'0');
    QString lblGun; // name of the weekday shown; empty until a day button or show-today set it
    // Cells of the last load whose text was neither "HH:MM" nor "__:__" ("OGRN3 '8:30'"): taken as unset.
    QStringList invalidTimes;
    // Special-bell tags of the last load that do not read (not eight fields, a number field that is none:
    // "PZT 3 '1|a.wav'"): shown and rung as none.
    QStringList brokenTags;

    // Sets the four flags of every slot from a 96-character flag text (missing characters are '0').
    void setFlags(const QString& flags);
};

// Whether text is a time of day "HH:MM" (00:00 to 23:59).
bool isValidTimeText(const QString& text);

// Whether a special-bell tag marks an active special bell: it reads as a tag (eight fields, numbers where
// numbers belong) and its first field is not 0. The grid, the special-bell window and the work list read a
// tag alike: what is shown green is what rings.
bool isActiveSpecialBell(const QString& tag);

// "Pazartesi" ... "Pazar" for weekday 1 (Monday) ... 7; any other value gives "Pazar".
QString GunAdi(int weekday);

// Loads today's weekday for the profile selected by condition (the load at start): times, the older tag
// columns, flags, then the special-bell rows, which are created (168 empty rows) when the named profile has
// none. A profile without a day row leaves the model as it was. Returns false when a statement failed.
bool loadDayAtStart(Database& db, const ProfileCondition& condition, int weekdayIndex, DayTimetable& day,
    bool createMissingSpecialBells = true);

// A day button: weekday of the working profile. Times and flags come from the day row of that profile
// (the older tag columns are not read; with no profile, a row without owner when none is marked ''); special
// bells by condition; nothing is created.
bool loadDayForButton(Database& db, const QString& workingProfile, const ProfileCondition& condition,
    int weekdayIndex, DayTimetable& day);

} // namespace tanvolet
