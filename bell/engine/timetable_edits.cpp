/*
 * Checks an edited day for bells out of order and stores it in the weekday tables. Saving one day
 * and copying it to its group share the same row update, which writes all times and the flag
 * string together. A copy also writes the special-bell tags to TABLEOZELZIL. Both run inside a
 * transaction, so a failed statement leaves none of the day's changes behind.
 */
#include "bell/engine/timetable_edits.h"

#include "bell/store/database.h"
#include "bell/store/schema.h"

#include <QTime>

namespace tanvolet {

namespace {

bool updateDayRow(
    Database& db, const QString& table, const ProfileCondition& profile, const DayTimetable& day)
{
    QStringList sets;
    QVariantList values;
    // Each column and its value are appended in the same pass, which keeps the 72 time
    // placeholders and their values in step. The flags and then the profile's values follow, as
    // the statement ends with the WHERE condition.
    for (const char* prefix : { "BASLA", "BITIR", "OGRN" }) {
        for (int n = 1; n <= kSlotCount; ++n) {
            sets << QStringLiteral("%1%2 = ?").arg(QLatin1String(prefix)).arg(n);
            const DaySlot& slot = day.rows[static_cast<size_t>(n - 1)];
            values << (qstrcmp(prefix, "BASLA") == 0 ? slot.Basla
                    : qstrcmp(prefix, "BITIR") == 0  ? slot.Bitir
                                                     : slot.Ogrn);
        }
    }
    sets << QStringLiteral("SAATCHECK = ?");
    values << slotFlags(day);
    values += profile.values();
    bool ok = false;
    db.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
               .arg(table, sets.join(QStringLiteral(", ")), profile.sql()),
        values, &ok);
    return ok;
}

} // namespace

QList<TimeCell> cellsOutOfOrder(const DayTimetable& day)
{
    QList<TimeCell> marked;
    QTime previous;
    for (int row = 0; row < kSlotCount - 1; ++row) {
        for (BellCell kind : kBellCells) {
            const QString& text = day.rows[static_cast<size_t>(row)].time(kind);
            if (!isValidTimeText(text))
                continue;
            const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
            // Equal times are marked too, since each bell must be later than the one before. The
            // first set time has nothing to be compared with.
            if (previous.isValid() && previous >= time)
                marked.append({ row, kind });
            // The comparison moves on even from a marked cell: 08:30, 08:10, 08:20 marks only
            // 08:10, because 08:20 is later than its direct predecessor.
            previous = time;
        }
    }
    return marked;
}

QString slotFlags(const DayTimetable& day)
{
    QString flags;
    flags.reserve(kSlotFlagLength);
    for (const DaySlot& slot : day.rows) {
        // The position in the string carries the meaning: row r, counted from 0, starts at 4 * r,
        // so the break flag of row 2 is character 11, counted from 0. Changing this order would
        // change what stored strings mean.
        for (bool on : { slot.OgrnChk, slot.BaslaChk, slot.BittiChk, slot.TeneffusChk })
            flags.append(on ? u'1' : u'0');
    }
    return flags;
}

QList<int> dayGroup(int dayIndex)
{
    return dayIndex >= 5 ? QList<int> { 5, 6 } : QList<int> { 0, 1, 2, 3, 4 };
}

bool saveDay(Database& db, const ProfileCondition& profile, int dayIndex, const DayTimetable& day)
{
    if (dayIndex < 0 || dayIndex > 6)
        return false;
    return db.inTransaction([&] { return updateDayRow(db, dayTables()[dayIndex], profile, day); });
}

// The group includes dayIndex itself, so the source day is written as well. For Monday to Friday
// that makes 5 row updates and 24 * 5 = 120 tag updates, all of which succeed or fail together.
bool copyDayToGroup(Database& db, const ProfileCondition& profile, int dayIndex, const DayTimetable& day)
{
    if (dayIndex < 0 || dayIndex > 6)
        return false;
    return db.inTransaction([&] {
        const QList<int> group = dayGroup(dayIndex);
        for (int target : group) {
            if (!updateDayRow(db, dayTables()[target], profile, day))
                return false;
        }
        for (int n = 1; n <= kSlotCount; ++n) {
            const DaySlot& slot = day.rows[static_cast<size_t>(n - 1)];
            for (int target : group) {
                bool ok = false;
                db.run(QStringLiteral("UPDATE TABLEOZELZIL SET OGRENCI = ?, CIKIS = ?, OGRETMEN = ? "
                                      "WHERE DERS = ? AND %1 AND GUN = ?")
                           .arg(profile.sql()),
                    QVariantList { slot.OgrnTag, slot.BitirTag, slot.BaslaTag, QString::number(n) }
                        + profile.values() + QVariantList { dayCodes()[target] },
                    &ok);
                if (!ok)
                    return false;
            }
        }
        return true;
    });
}

} // namespace tanvolet
