#pragma once

#include "bell/store/profiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <optional>

namespace tanvolet {

class Database;

// One lesson of a day in the report: the student, teacher and exit bell, each "hh:mm" or "__:__".
using LessonTimes = std::array<QString, 3>;

// A day's block of the report: its name and its lessons that have at least one time set, in slot order.
// The lessons are packed: an empty slot leaves no gap, so the slot after it takes its row.
struct ReportDay
{
    QString name;
    QList<LessonTimes> lessons;
};

// One sheet of the report: "Hafta İçi" (Monday to Friday) or "Hafta Sonu" (Saturday and Sunday).
struct TimetableSheet
{
    QString name;
    QList<ReportDay> days;

    // The sheet's lesson rows: as many as its fullest day has, and at least one.
    int lessonRows() const;
};

// The sheets of the groups asked for, weekdays first.
struct TimetableReport
{
    QList<TimetableSheet> sheets;
};

struct ReportGroups
{
    bool weekdays = false;
    bool weekend = false;
    bool any() const { return weekdays || weekend; }
};

inline constexpr auto kWeekdaySheetName = "Hafta İçi";
inline constexpr auto kWeekendSheetName = "Hafta Sonu";
inline constexpr int kReportedSlots = 23; // the power-off row (slot 24) is no lesson

// The captions under every day: "Öğrenci", "Öğretmen", "Çıkış".
const QStringList& bellColumnCaptions();
// The caption of lesson row n (from 1): "n.Ders".
QString lessonRowCaption(int n);

// The statement that reads a weekday's lessons (dayIndex 0 = Monday): slot 1, then one UNION ALL part for
// each of slots 2 to 23, each part only when the slot has a time set, for the rows of one profile. The
// table comes from the fixed list of day tables; the profile is bound (dayTimesValues), once per part.
QString dayTimesSql(int dayIndex, const ProfileCondition& rows);
QVariantList dayTimesValues(const ProfileCondition& rows);

// A weekday's lessons for the rows of one profile; nullopt when the statement failed (db.lastError() says
// why). A cell that holds no time of day counts as unset.
std::optional<QList<LessonTimes>> readDayLessons(
    const Database& db, int dayIndex, const ProfileCondition& rows);

// The report of the groups asked for; nullopt when a statement failed.
std::optional<TimetableReport> readTimetableReport(
    const Database& db, const ProfileCondition& rows, ReportGroups groups);

// Replaces path with bytes as a whole: they go to a temporary file beside it, which takes the name only
// once it is complete, so a failure leaves what was there. error (Turkish) when it fails.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace tanvolet
