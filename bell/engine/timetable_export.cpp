/*
 * Reads the stored timetable into a report of sheets, days and lessons, and provides a file write
 * that replaces its target whole. For each weekday one statement turns the numbered columns of the
 * day's row into one result row per used slot. Those rows are checked, packed into lessons and
 * gathered into the sheets asked for. A failed statement gives no report at all rather than a
 * partial one.
 */
#include "bell/engine/timetable_export.h"

#include "bell/engine/day_timetable.h"
#include "bell/store/database.h"
#include "bell/store/schema.h"

#include <QSaveFile>
#include <QSqlQuery>
#include <algorithm>

namespace tanvolet {

int TimetableSheet::lessonRows() const
{
    // Starting from 1 gives a sheet without lessons one empty row; days with 7, 8 and 6 lessons
    // give 8.
    qsizetype most = 1;
    for (const ReportDay& day : days)
        most = std::max(most, day.lessons.size());
    return static_cast<int>(most);
}

const QStringList& bellColumnCaptions()
{
    static const QStringList captions
        = { QStringLiteral("Öğrenci"), QStringLiteral("Öğretmen"), QStringLiteral("Çıkış") };
    return captions;
}

QString lessonRowCaption(int n)
{
    return QStringLiteral("%1.Ders").arg(n);
}

// The index is used unchecked here, so callers must pass a valid weekday, as readDayLessons makes
// sure. A slot is left out only when all three of its cells hold the unset mark; one set bell is
// enough to keep it.
QString dayTimesSql(int dayIndex, const ProfileCondition& rows)
{
    const QString& table = dayTables().at(dayIndex);
    QStringList parts;
    for (int n = 1; n <= kReportedSlots; ++n) {
        const QString s = QString::number(n);
        parts.append(
            QStringLiteral("SELECT %1 AS DERS, OGRN%1 AS OGRN1, BASLA%1 AS BASLA1, BITIR%1 AS BITIR1 "
                           "FROM %2 WHERE NOT (OGRN%1 = '__:__' AND BASLA%1 = '__:__' AND "
                           "BITIR%1 = '__:__') AND %3")
                .arg(s, table, rows.sql()));
    }
    // The slot number keeps the parts in slot order whatever way the engine runs them.
    return parts.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY DERS");
}

// Every part of the statement repeats the profile condition, so its values are needed 23 times
// over, in the same order each time.
QVariantList dayTimesValues(const ProfileCondition& rows)
{
    QVariantList values;
    for (int n = 1; n <= kReportedSlots; ++n)
        values += rows.values();
    return values;
}

std::optional<QList<LessonTimes>> readDayLessons(
    const Database& db, int dayIndex, const ProfileCondition& rows)
{
    if (dayIndex < 0 || dayIndex >= dayTables().size())
        return std::nullopt;
    bool ok = false;
    QSqlQuery query = db.run(dayTimesSql(dayIndex, rows), dayTimesValues(rows), &ok);
    if (!ok)
        return std::nullopt;
    QList<LessonTimes> lessons;
    while (query.next()) {
        LessonTimes times;
        bool anySet = false;
        for (int k = 0; k < 3; ++k) {
            // Left empty by another tool, or not a time at all: shown as the grid shows it, unset.
            const QString text = query.value(k + 1).toString();
            // Result column 0 is the slot number, so the three times are read from columns 1 to 3.
            const bool set = isValidTimeText(text);
            times[static_cast<size_t>(k)] = set ? text : QString::fromLatin1(kUnsetTime);
            anySet = anySet || set;
        }
        // The statement filters only the exact unset mark. A slot whose cells are empty or invalid
        // text still comes through and is dropped here.
        if (anySet)
            lessons.append(times);
    }
    return lessons;
}

std::optional<TimetableReport> readTimetableReport(
    const Database& db, const ProfileCondition& rows, ReportGroups groups)
{
    TimetableReport report;
    const struct
    {
        bool wanted;
        const char* name;
        QList<int> days;
    } sheets[] = {
        { groups.weekdays, kWeekdaySheetName, { 0, 1, 2, 3, 4 } },
        { groups.weekend, kWeekendSheetName, { 5, 6 } },
    };
    // When no group is asked for, the result is an empty report, not nullopt, which is kept for a
    // failed read.
    for (const auto& wanted : sheets) {
        if (!wanted.wanted)
            continue;
        TimetableSheet sheet { QString::fromUtf8(wanted.name), {} };
        for (int day : wanted.days) {
            std::optional<QList<LessonTimes>> lessons = readDayLessons(db, day, rows);
            if (!lessons)
                return std::nullopt;
            // Weekday indexes start at 0 here, while GunAdi is called with numbers starting at 1.
            sheet.days.append({ GunAdi(day + 1), *lessons });
        }
        report.sheets.append(sheet);
    }
    return report;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    // Never straight into the target: a full disk or a pulled stick would leave half a file.
    file.setDirectWriteFallback(false);
    // The order matters: commit gives the temporary file the target's name, so it is reached only
    // after every byte was accepted. On a short write it is skipped, and QSaveFile discards the
    // temporary file when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace tanvolet
