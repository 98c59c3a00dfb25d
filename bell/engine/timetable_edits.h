#pragma once

#include "bell/engine/day_timetable.h"

#include <QList>
#include <QString>

namespace tanvolet {

class Database;

// A time cell of the timetable: row 0 to 23 and which of the row's three bells.
struct TimeCell
{
    int row = 0;
    BellCell kind = BellCell::Student;
    bool operator==(const TimeCell&) const = default;
};

// The cells of rows 1 to 23 whose set time is not later than the set time before it (students before
// teachers before exits, each lesson after the one before; empty cells are skipped). Empty when the day is in
// order. The power-off row is never checked.
QList<TimeCell> cellsOutOfOrder(const DayTimetable& day);

// The 96 slot flags of the day's check boxes, four per row.
QString slotFlags(const DayTimetable& day);

// The weekday indexes (Monday 0) that a copy of dayIndex goes to: Monday to Friday, or Saturday and Sunday.
QList<int> dayGroup(int dayIndex);

// Writes the day's times and flags to the profile's row of that weekday (with no profile in force: the rows
// of no profile), in one transaction.
bool saveDay(Database& db, const ProfileCondition& profile, int dayIndex, const DayTimetable& day);

// Writes the day's times, flags and special-bell tags (disabled ones included, as the grid holds them) to
// every weekday of its group, in one transaction: a failure writes nothing.
bool copyDayToGroup(Database& db, const ProfileCondition& profile, int dayIndex, const DayTimetable& day);

} // namespace tanvolet
