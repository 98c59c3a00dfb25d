/*
 * Fills a DayTimetable from two places in the database: a weekday table's row for times and flags,
 * and the TABLEOZELZIL rows for special-bell tags. Both loaders call readDayRow before
 * readSpecialBells, so a special-bell row replaces any tags its slot already had. loadDayAtStart
 * may also create missing special-bell rows, while loadDayForButton only reads. The loaders count
 * weekdays from 0, but GunAdi counts from 1.
 */
#include "bell/engine/day_timetable.h"

#include "bell/engine/special_bells.h"
#include "bell/store/database.h"
#include "bell/store/schema.h"

#include <QRegularExpression>

namespace tanvolet {

void DayTimetable::setFlags(const QString& flags)
{
    GunSaatCheck = flags;
    // The length check lets a short or empty text through: positions past its end read as off.
    auto on = [&](qsizetype position) { return position < flags.size() && flags[position] == u'1'; };
    for (qsizetype i = 0; i < static_cast<qsizetype>(rows.size()); ++i) {
        DaySlot& slot = rows[static_cast<size_t>(i)];
        // Each slot owns four characters in this order. The third slot (i = 2) reads positions 8
        // to 11, and 24 slots use all 96.
        slot.OgrnChk = on(4 * i);
        slot.BaslaChk = on(4 * i + 1);
        slot.BittiChk = on(4 * i + 2);
        slot.TeneffusChk = on(4 * i + 3);
    }
}

bool isValidTimeText(const QString& text)
{
    // Both hour digits are required: "08:30" passes, "8:30" and "24:00" do not.
    static const QRegularExpression time(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    return time.match(text).hasMatch();
}

bool isActiveSpecialBell(const QString& tag)
{
    const std::optional<SpecialBellTag> read = SpecialBellTag::parse(tag);
    return read && read->enabled;
}

QString GunAdi(int weekday)
{
    static const char* const names[]
        = { "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Cumartesi", "Pazar" };
    // Must come before the lookup, as it keeps the index into names between 0 and 6.
    if (weekday < 1 || weekday > 7)
        weekday = 7;
    return QString::fromUtf8(names[weekday - 1]);
}

namespace {

QString text(const QSqlQuery& query, const QString& column)
{
    const QVariant value = query.value(column);
    return value.isNull() ? QString() : value.toString();
}

// Reads the day row; false when the statement failed, found tells whether a row came back.
bool readDayRow(Database& db, const QString& table, const QString& where, const QVariantList& values,
    bool withOlderTags, DayTimetable& day, bool* found)
{
    bool ok = false;
    QSqlQuery query = db.run(
        QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY rowid LIMIT 1").arg(table, where), values, &ok);
    *found = ok && query.next();
    // A statement that ran but found no row is still a success. The day stays untouched, its old
    // invalidTimes included.
    if (!*found)
        return ok;
    day.invalidTimes.clear();
    // A cell that is no time (an older database or another tool may leave anything there) is unset, so it
    // never becomes a bell without a time.
    const auto timeOf = [&](const QString& column) {
        const QString value = text(query, column);
        // The unset marker passes without a report. A Null or empty cell is neither the marker nor
        // a time, so it becomes unset and is listed, as in "OGRN3 ''".
        if (value == QLatin1String(kUnsetTime) || isValidTimeText(value))
            return value;
        day.invalidTimes.append(QStringLiteral("%1 '%2'").arg(column, value));
        return QString::fromLatin1(kUnsetTime);
    };
    for (int n = 1; n <= kSlotCount; ++n) {
        // Column numbers start at 1 and rows at 0, so OGRN1 goes to rows[0].
        DaySlot& slot = day.rows[static_cast<size_t>(n - 1)];
        const QString number = QString::number(n);
        slot.Ogrn = timeOf(QStringLiteral("OGRN") + number);
        slot.Basla = timeOf(QStringLiteral("BASLA") + number);
        slot.Bitir = timeOf(QStringLiteral("BITIR") + number);
        // Without this the slots keep the tags they had until readSpecialBells replaces them.
        if (withOlderTags) {
            slot.OgrnTag = text(query, QStringLiteral("OOGRN") + number);
            slot.BaslaTag = text(query, QStringLiteral("OBASLA") + number);
            slot.BitirTag = text(query, QStringLiteral("OBITIR") + number);
        }
    }
    // A Null flag text arrives as an empty string and switches every box off.
    day.setFlags(text(query, QStringLiteral("SAATCHECK")));
    return true;
}

// Applies the special-bell rows of a weekday; found tells whether any row came back.
bool readSpecialBells(
    Database& db, const QString& code, const ProfileCondition& condition, DayTimetable& day, bool* found)
{
    bool ok = false;
    QSqlQuery query = db.run(
        QStringLiteral(
            "SELECT DERS, OGRENCI, OGRETMEN, CIKIS FROM TABLEOZELZIL WHERE GUN = ? AND %1 ORDER BY rowid")
            .arg(condition.sql()),
        QVariantList { code } + condition.values(), &ok);
    *found = false;
    day.brokenTags.clear();
    while (ok && query.next()) {
        *found = true;
        // Text that is no number gives 0 and is skipped by the check below.
        const int n = query.value(0).toInt();
        if (n < 1 || n > kSlotCount)
            continue;
        DaySlot& slot = day.rows[static_cast<size_t>(n - 1)];
        // All three tags are replaced, even by empty ones. When two rows name the same slot, the
        // one with the higher rowid wins.
        slot.OgrnTag = query.value(1).toString();
        slot.BaslaTag = query.value(2).toString();
        slot.BitirTag = query.value(3).toString();
        for (const QString& tag : { slot.OgrnTag, slot.BaslaTag, slot.BitirTag }) {
            // A tag that does not parse is listed but also stays in the slot; isActiveSpecialBell
            // treats it as off. Empty tags are not listed.
            if (!tag.isEmpty() && !SpecialBellTag::parse(tag))
                day.brokenTags.append(QStringLiteral("%1 %2 '%3'").arg(code).arg(n).arg(tag));
        }
    }
    return ok;
}

bool createSpecialBellRows(Database& db, const QString& profile)
{
    return db.inImmediateTransaction([&] {
        // Checked again under the write lock: another program may have made them meanwhile.
        bool have = false;
        QSqlQuery existing = db.run(
            QStringLiteral("SELECT 1 FROM TABLEOZELZIL WHERE DUZEN = ? LIMIT 1"), { profile }, &have);
        if (!have)
            return false;
        // Rows that are already there count as success and nothing is inserted.
        if (existing.next())
            return true;
        // Gives each slot of each day code its own row with empty tags, which readSpecialBells
        // does not report as broken.
        for (const QString& code : dayCodes()) {
            for (int n = 1; n <= kSlotCount; ++n) {
                bool ok = false;
                db.run(QStringLiteral("INSERT INTO TABLEOZELZIL (GUN,DERS,OGRENCI,OGRETMEN,CIKIS,DUZEN) "
                                      "VALUES (?,?,'','','',?)"),
                    { code, QString::number(n), profile }, &ok);
                if (!ok)
                    return false;
            }
        }
        return true;
    });
}

} // namespace

bool loadDayAtStart(Database& db, const ProfileCondition& condition, int weekdayIndex, DayTimetable& day,
    bool createMissingSpecialBells)
{
    // Guards the lookups in dayTables and dayCodes, which use this index directly.
    if (weekdayIndex < 0 || weekdayIndex > 6)
        return false;
    bool found = false;
    if (!readDayRow(db, dayTables()[weekdayIndex], condition.sql(), condition.values(), true, day, &found))
        return false;
    bool haveSpecial = false;
    if (!readSpecialBells(db, dayCodes()[weekdayIndex], condition, day, &haveSpecial))
        return false;
    // Reached only when the read worked and returned no row. If the creation fails, the load
    // returns false although day is already filled.
    if (!haveSpecial && condition.holdsName() && createMissingSpecialBells)
        return createSpecialBellRows(db, condition.name());
    return true;
}

bool loadDayForButton(Database& db, const QString& workingProfile, const ProfileCondition& condition,
    int weekdayIndex, DayTimetable& day)
{
    if (weekdayIndex < 0 || weekdayIndex > 6)
        return false;
    // Set before any read, so the name changes even when the load then fails. Index 0 becomes
    // weekday 1, "Pazartesi".
    day.lblGun = GunAdi(weekdayIndex + 1);
    bool found = false;
    if (!readDayRow(db, dayTables()[weekdayIndex], QStringLiteral("DUZEN = ?"), { workingProfile }, false,
            day, &found))
        return false;
    // With no profile in force a day whose row was never given an owner (Null) is still the row its save
    // writes: shown as stored, not as the day the grid showed before.
    const ProfileCondition noProfile = ProfileCondition::noProfile();
    // The second read runs only when the first one worked but found no row, so a row stored with
    // an empty profile name comes first.
    if (!found && workingProfile.isEmpty()
        && !readDayRow(
            db, dayTables()[weekdayIndex], noProfile.sql(), noProfile.values(), false, day, &found))
        return false;
    bool haveSpecial = false;
    return readSpecialBells(db, dayCodes()[weekdayIndex], condition, day, &haveSpecial);
}

} // namespace tanvolet
