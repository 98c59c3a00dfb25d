#pragma once

#include "bell/engine/day_timetable.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace tanvolet {

class Database;

// The special-bell tag of one cell: its own sound, level and playing time, and an announcement after it.
// Durations are indexes of the special-bell duration list (0 = the whole file).
struct SpecialBellTag
{
    bool enabled = false;
    QString file;
    int level = 7;
    int duration = 0; // 0..25
    bool announce = false;
    QString announceFile;
    int announceLevel = 7;
    int announceDuration = 0; // 0..15

    // Eight "|"-separated fields; nullopt (and the caller logs it) when the text does not split into exactly
    // eight fields or a number field is not a number. Numbers out of their range are kept as stored.
    static std::optional<SpecialBellTag> parse(const QString& text);
    // Decimal numbers, no spaces. A file name with "|" in it would break the fields: the pickers refuse such
    // names.
    QString text() const;

    bool operator==(const SpecialBellTag&) const = default;
};

// "OGRENCI", "OGRETMEN", "CIKIS".
QString specialBellColumn(BellCell kind);

// The tag of one cell of TABLEOZELZIL: weekday code (PZT ... PAZAR), row 1..24, of profile (empty: the rows
// of no profile); value empty when the bell is not special. One statement; false when it failed or the
// day or row is not one of the table's.
bool saveSpecialBell(Database& db, const QString& profile, const QString& dayCode, int row, BellCell kind,
    const QString& value);

// Empties every special bell of those weekday codes for profile, in one transaction: all or nothing.
bool resetSpecialBells(Database& db, const QString& profile, const QStringList& dayCodes);

// The grid after a reset: keepDisabled false empties the tag of every cell; true turns each tag's first
// character into "0", so the bell is no longer special but keeps its files and levels.
void clearSpecialBellTags(DayTimetable& day, bool keepDisabled);

} // namespace tanvolet
