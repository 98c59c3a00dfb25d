/*
 * Creates, copies, deletes, renames and selects profiles, whose rows are spread over many tables
 * and tied together by the profile name in DUZEN. Each change to the database runs in one
 * transaction through inOneTransaction: the first statement that fails makes the work return
 * false, everything is rolled back, and the caller gets the error text. The functions that build a
 * new profile's settings and day rows touch no database and only return columns with values, so
 * other code can insert them over a connection of its own.
 */
#include "bell/store/profile_operations.h"

#include "bell/store/database.h"
#include "bell/store/schema.h"

#include <algorithm>
#include <functional>

namespace tanvolet {

namespace {

const QString kOwnerColumn = QStringLiteral("DUZEN");
const QString kSpecialBellTable = QStringLiteral("TABLEOZELZIL");

// The tables a deleted profile is removed from, in this order; its special bells stay.
const QStringList& deleteTables()
{
    // Built at the first call, so it does not depend on dayTables() being ready during static
    // initialisation.
    static const QStringList tables
        = QStringList { "TABLEDUZEN", "TABLEAYARLAR", "TABLEANONS", "TABLELISTEARA", "TABLELISTEDERS" }
        + dayTables();
    return tables;
}

// The tables whose rows follow a renamed profile, in this order.
const QStringList& renameTables()
{
    // Special bells are added here although deletion leaves them: they follow a rename but outlive
    // their profile.
    static const QStringList tables = profileTables() + QStringList { kSpecialBellTable };
    return tables;
}

// Every column of table except its owner, from the schema.
QString copiedColumns(const QString& table)
{
    const QList<TableDef>& schema = deliveredSchema();
    const auto def
        = std::find_if(schema.begin(), schema.end(), [&](const TableDef& t) { return t.name == table; });
    QStringList columns;
    // A table the schema does not know gives an empty list; the copy statement made from it is
    // then invalid SQL, and the transaction fails.
    if (def != schema.end()) {
        for (const ColumnDef& column : def->columns) {
            if (column.name != kOwnerColumn)
                columns.append(column.name);
        }
    }
    return columns.join(u',');
}

// Turns run()'s result into a plain bool, so that statements can be chained with && and stop at
// the first failure.
bool exec(Database& db, const QString& sql, const QVariantList& values = {})
{
    bool ok = false;
    db.run(sql, values, &ok);
    return ok;
}

// Names, marks and values are collected in one pass, so each value is bound to its own column.
bool insertRow(Database& db, const QString& table, const QList<ColumnValue>& row)
{
    QStringList columns;
    QStringList marks;
    QVariantList values;
    for (const ColumnValue& cell : row) {
        columns.append(cell.column);
        marks.append(QStringLiteral("?"));
        values.append(cell.value);
    }
    return exec(db,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')),
        values);
}

bool insertProfileRow(Database& db, const QString& name)
{
    // A new profile starts without a date range and not as the main one, also when it is a copy.
    return exec(db,
        QStringLiteral("INSERT INTO TABLEDUZEN (DUZEN,DUZENBASLANGIC,DUZENBITIS,ANADUZEN) VALUES (?,?,?,?)"),
        { name, QString::fromLatin1(kNoRangeStart), QString::fromLatin1(kNoRangeEnd),
            QString::fromLatin1(kNotMainMark) });
}

// Copies source's rows of table as rows without owner; the claim below gives them their owner.
bool stageCopy(Database& db, const QString& table, const QString& source)
{
    // %2 is filled twice with the same list, so columns A and B give (A,B) SELECT A,B and each
    // value lands in its own column. The order by rowid keeps the copies in the order of the
    // source rows. A source without rows here copies nothing and still succeeds.
    return exec(db,
        QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %1 WHERE DUZEN = ? ORDER BY rowid")
            .arg(table, copiedColumns(table)),
        { source });
}

// Takes over each row without owner in the table, not just the staged ones, so a copy relies on no
// such rows being there before it begins.
bool claimRowsWithoutOwner(Database& db, const QString& table, const QString& owner)
{
    return exec(db, QStringLiteral("UPDATE %1 SET DUZEN = ? WHERE DUZEN = '' OR DUZEN IS NULL").arg(table),
        { owner });
}

ProfileResult inOneTransaction(Database& db, const std::function<bool()>& work)
{
    // inTransaction fills in the connection's error only when no text is there yet, so one left by
    // an earlier failure would be reported as the cause of this one.
    db.clearLastError();
    if (db.inTransaction(work))
        return { true, {} };
    return { false, db.lastError() };
}

} // namespace

QList<ColumnValue> newProfileSettings(const QString& owner, const DeliveredBells& bells)
{
    const QString none = QStringLiteral("");
    // A missing bell sound is stored as the empty text, never as NULL.
    const auto sound = [&none](const QString& path) { return path.isNull() ? none : path; };
    // Columns not named here keep the table's defaults. The constants that all profiles share are
    // among them; createProfile fills those afterwards through takeSharedConstants.
    return {
        { "DERSTECAL", 0 },
        { "ARADACAL", 1 },
        { "DERSBASLADI", 1 },
        { "OGRTBASLADI", 1 },
        { "DERSBITTI", 1 },
        { "DERSBASLADIPATH", sound(bells.student) },
        { "OGRTBASLADIPATH", sound(bells.teacher) },
        { "DERSBITTIPATH", sound(bells.exit) },
        { "DERSSEVIYE", 7 },
        { "ARASEVIYE", 7 },
        { "OGRNSEVIYE", 7 },
        { "OGRTSEVIYE", 7 },
        { "DERSBITTISEVIYE", 7 },
        { "ZILCALMA", 0 },
        { "SIMDI", none },
        { "ARASONCALAN", 0 },
        { "DERSSONCALAN", 0 },
        { "SIMDISEVIYE", 7 },
        { "SIMDIGSEVIYE", 7 },
        { "OGRNZILSURESI", "0" },
        { "OGRTZILSURESI", "0" },
        { "BITTIZILSURESI", "0" },
        { "DUZEN", owner },
        { "OGRNZILSURESIANONS", "0" },
        { "OGRTZILSURESIANONS", "0" },
        { "BITTIZILSURESIANONS", "0" },
        { "OGRNSEVIYEANONS", "7" },
        { "OGRTSEVIYEANONS", "7" },
        { "DERSBITTISEVIYEANONS", "7" },
        { "DERSBASLADIPATHANONS", none },
        { "OGRTBASLADIPATHANONS", none },
        { "DERSBITTIPATHANONS", none },
        { "DERSBASLADIANONS", "0" },
        { "OGRTBASLADIANONS", "0" },
        { "DERSBITTIANONS", "0" },
    };
}

// Gives each slot three times and ends with the flags and the owner: slot 1 yields BASLA1, BITIR1
// and OGRN1, slot 2 yields BASLA2 and so on, 3 × kSlotCount + 2 cells in all. The names must match
// the columns of the day tables.
QList<ColumnValue> newProfileDay(const QString& owner)
{
    QList<ColumnValue> row;
    for (int n = 1; n <= kSlotCount; ++n) {
        for (const char* prefix : { "BASLA", "BITIR", "OGRN" })
            row.append({ prefix + QString::number(n), QString::fromLatin1(kUnsetTime) });
    }
    // One character 0 for each flag position, so no flag is set.
    row.append({ "SAATCHECK", QString(kSlotFlagLength, u'0') });
    row.append({ kOwnerColumn, owner });
    return row;
}

bool isProfileNameUsed(const QList<ProfileRow>& profiles, const QString& name)
{
    // Compares exactly: names that differ only in case or in a space count as different.
    return std::any_of(
        profiles.begin(), profiles.end(), [&](const ProfileRow& profile) { return profile.DUZEN == name; });
}

namespace {

// The constants are the same in every profile's row: a new row takes them from the rows there are, or a
// new profile made main would lose the school's relay board, its settling wait and its colours.
bool takeSharedConstants(Database& db, const QString& name)
{
    const QString columns = QStringLiteral("OTOANFI, COMPORT, AMFIBEKLEME, CIN, OTOMATIK, HAFTAICI, "
                                           "HAFTASONU, ZEMINRENGI, DUGMERENGI, GRUPZEMINRENGI");
    // The new row is already in the table, so its own name is excluded when the row to copy from
    // is picked. IS NOT also accepts rows whose owner is NULL, which <> would pass over. Without
    // the EXISTS test the first profile would find no source, and its constants would all be set
    // to NULL. The three marks take the same name.
    return exec(db,
        QStringLiteral("UPDATE TABLEAYARLAR SET (%1) = (SELECT %1 FROM TABLEAYARLAR WHERE DUZEN IS NOT ? "
                       "ORDER BY rowid LIMIT 1) WHERE DUZEN = ? AND EXISTS (SELECT 1 FROM TABLEAYARLAR "
                       "WHERE DUZEN IS NOT ?)")
            .arg(columns),
        { name, name, name });
}

} // namespace

ProfileResult createProfile(Database& db, const QString& name, const DeliveredBells& bells)
{
    return inOneTransaction(db, [&] {
        // The settings row has to be inserted before takeSharedConstants, which updates it and
        // would otherwise match nothing.
        if (!insertProfileRow(db, name) || !insertRow(db, "TABLEAYARLAR", newProfileSettings(name, bells))
            || !takeSharedConstants(db, name))
            return false;
        const QList<ColumnValue> day = newProfileDay(name);
        // all_of stops at the first table that fails, and the false result rolls back the profile
        // and settings rows as well.
        return std::all_of(dayTables().begin(), dayTables().end(),
            [&](const QString& table) { return insertRow(db, table, day); });
    });
}

ProfileResult copyProfile(Database& db, const QString& source, const QString& newName)
{
    // Staging and claiming are two statements, but both run inside the transaction below, so a
    // failure between them leaves no rows without owner behind.
    auto copyTable = [&](const QString& table) {
        return stageCopy(db, table, source) && claimRowsWithoutOwner(db, table, newName);
    };
    return inOneTransaction(db, [&] {
        if (!insertProfileRow(db, newName) || !copyTable("TABLEAYARLAR"))
            return false;
        // All day tables are staged before the first is claimed; each claim touches only its own
        // table, so the copies cannot mix.
        for (const QString& table : dayTables()) {
            if (!stageCopy(db, table, source))
                return false;
        }
        for (const QString& table : dayTables()) {
            if (!claimRowsWithoutOwner(db, table, newName))
                return false;
        }
        // Special bells are not among the copied tables, so the new profile starts without those
        // of its source.
        return copyTable("TABLEANONS") && copyTable("TABLELISTEARA") && copyTable("TABLELISTEDERS");
    });
}

ProfileResult deleteProfile(Database& db, const QString& name)
{
    return inOneTransaction(db, [&] {
        // A table without rows of this name counts as success, so a profile that has rows in only
        // some tables is deleted too.
        return std::all_of(deleteTables().begin(), deleteTables().end(), [&](const QString& table) {
            return exec(db, QStringLiteral("DELETE FROM %1 WHERE DUZEN = ?").arg(table), { name });
        });
    });
}

ProfileResult makeMainProfile(Database& db, const QString& name)
{
    return inOneTransaction(db, [&] {
        // The mark is taken from every profile first and then given to one; the other way round,
        // the new mark would be wiped as well. The name must exist, since an update that matches
        // no row also succeeds and would leave no main profile.
        return exec(db, QStringLiteral("UPDATE TABLEDUZEN SET ANADUZEN = ?"),
                   { QString::fromLatin1(kNotMainMark) })
            && exec(db, QStringLiteral("UPDATE TABLEDUZEN SET ANADUZEN = ? WHERE DUZEN = ?"),
                { QString::fromUtf8(kMainMark), name });
    });
}

ProfileResult finishProfileEdit(
    Database& db, const QString& oldName, const QString& newName, const std::optional<ProfileRange>& range)
{
    const QString format = QStringLiteral("dd.MM.yyyy");
    // The dates are stored as text, with day and month padded to two digits; without a range both
    // columns get their fixed markers, which replace an earlier range.
    const QString start = range ? range->first.toString(format) : QString::fromLatin1(kNoRangeStart);
    const QString end = range ? range->second.toString(format) : QString::fromLatin1(kNoRangeEnd);
    return inOneTransaction(db, [&] {
        // The profile's own row is found by its old name, and name and range change together. With
        // an unchanged name only the range differs.
        if (!exec(db,
                QStringLiteral(
                    "UPDATE TABLEDUZEN SET DUZEN = ?, DUZENBASLANGIC = ?, DUZENBITIS = ? WHERE DUZEN = ?"),
                { newName, start, end, oldName }))
            return false;
        // Special bells a deleted profile of the new name left behind would mix with the profile's own.
        if (newName != oldName
            && !exec(
                db, QStringLiteral("DELETE FROM %1 WHERE DUZEN = ?").arg(kSpecialBellTable), { newName }))
            return false;
        // Comes after the leftover special bells are deleted: the other way round, that delete
        // would also remove the bells just moved to the new name. When the name stays the same,
        // these updates write the value already there.
        return std::all_of(renameTables().begin(), renameTables().end(), [&](const QString& table) {
            return exec(db, QStringLiteral("UPDATE %1 SET DUZEN = ? WHERE DUZEN = ?").arg(table),
                { newName, oldName });
        });
    });
}

} // namespace tanvolet
