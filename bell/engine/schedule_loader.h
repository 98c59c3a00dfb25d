#pragma once

#include "bell/engine/bell_settings.h"
#include "bell/engine/day_timetable.h"
#include "bell/engine/schedule_lists.h"
#include "bell/engine/work_list.h"

#include <QDate>
#include <QStringList>
#include <functional>

namespace tanvolet {

class EventLog;

class Database;

// Everything the engine reads: the shown weekday, the settings, both music lists and the announcements.
struct ScheduleModels
{
    DayTimetable day;
    BellSettings settings;
    MusicList ListeAra; // break music
    MusicList ListeDers; // lesson music
    QList<AnnouncementRow> ListViewAnons;
};

// A load step that failed, with its own error.
struct FailedStep
{
    QString name;
    QString error;
};

// Reads the models of a profile in the order of the main window's load (lesson music, the day, break music,
// settings, announcements). A step that fails is skipped, its model left as it was, and it is added to
// failed. createSpecialBellRows: whether the day load may create the profile's missing special-bell rows.
void loadScheduleModels(Database& db, const ProfileCondition& condition, const QDate& day,
    ScheduleModels& models, const std::function<bool(const QString&)>& fileExists, bool createSpecialBellRows,
    QList<FailedStep>* failed);

// The work list of those models for that day.
WorkList buildWorkList(
    const ScheduleModels& models, const QDate& day, const std::function<bool(const QString&)>& fileExists);

// One line for each bell kind that the settings ring and the day's timetable sets a time for, but that has no
// usable sound file (none chosen, or the chosen one is gone): "Öğrenci Zili at 08:30, 09:20". Such a bell
// rings nothing; the event log says so when the day's list is built.
QStringList bellsWithoutSound(
    const ScheduleModels& models, const std::function<bool(const QString&)>& fileExists);
// Writes a line "bell without a sound file: ..." for each of bellsWithoutSound().
void logBellsWithoutSound(
    EventLog& log, const ScheduleModels& models, const std::function<bool(const QString&)>& fileExists);

// The profile in force on day and its work list, read only: what the program would build at a start on that
// day.
struct DaySchedule
{
    QString profile; // empty when none is in force
    ScheduleModels models;
    WorkList workList;
    QList<FailedStep> failedSteps;
};
DaySchedule scheduleForDay(
    Database& db, const QDate& day, const std::function<bool(const QString&)>& fileExists);

// One line per item, item 1 first: index, Saat, İş1, İş2, İş3 separated by one tab.
QString formatWorkList(const WorkList& list);

} // namespace tanvolet
