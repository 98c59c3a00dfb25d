/*
 * Brings an existing database file up to the expected columns. upgradeSchema() first checks, by
 * reading only, that the tables it could not rebuild are there, and then runs ensureColumn() for
 * each upgrade entry inside one transaction. The list of required tables is computed from the two
 * schema lists, so it follows changes to them. Running it on a complete file finds everything
 * present and adds nothing.
 */
#include "bell/store/schema_upgrade.h"

#include "bell/store/database.h"
#include "bell/store/schema.h"

#include <algorithm>

namespace tanvolet {

namespace {

// Names compare as SQLite compares them: a table "tableduzen" already is "TABLEDUZEN".
bool tableExists(Database& db, const QString& table, bool* ok)
{
    QSqlQuery query = db.run(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"),
        { table }, ok);
    // False means either absent or a failed query, so callers must look at ok before they trust
    // the answer.
    return *ok && query.next();
}

bool columnExists(Database& db, const QString& table, const QString& column, bool* ok)
{
    QSqlQuery query = db.run(QStringLiteral("SELECT name FROM pragma_table_info(?)"), { table }, ok);
    while (*ok && query.next()) {
        if (query.value(0).toString().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Identifiers cannot be bound; they only ever come from our own fixed entry list.
QString quoted(const QString& identifier)
{
    // A quote inside the name is doubled, so a"b becomes "a""b".
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

EnsureResult ensureColumn(Database& db, const UpgradeEntry& entry)
{
    bool ok = false;
    const bool haveTable = tableExists(db, entry.table, &ok);
    if (!ok)
        return EnsureResult::Failed;
    const ColumnDef column { entry.column, entry.type, {} };
    if (!haveTable) {
        // The new table has this single column; the entries that follow for the same table find it
        // existing and take the ALTER TABLE path.
        db.run(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(entry.table), columnSql(column)), {}, &ok);
        return ok ? EnsureResult::TableCreated : EnsureResult::Failed;
    }
    const bool haveColumn = columnExists(db, entry.table, entry.column, &ok);
    if (!ok)
        return EnsureResult::Failed;
    if (haveColumn)
        return EnsureResult::AlreadyPresent;
    // Because of the DEFAULT clause, rows already in the table read the default in the new column
    // and not NULL.
    db.run(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(entry.table), columnSql(column)), {}, &ok);
    return ok ? EnsureResult::ColumnAdded : EnsureResult::Failed;
}

QStringList tablesTheUpgradeCannotCreate()
{
    QStringList required;
    for (const TableDef& table : deliveredSchema()) {
        // One column without an upgrade entry is enough to make a table required. TABLEOKUL has no
        // entry at all, while TABLEGENEL has both its columns listed and is left out of the
        // result.
        const bool complete
            = std::all_of(table.columns.begin(), table.columns.end(), [&](const ColumnDef& c) {
                  return std::any_of(upgradeEntries().begin(), upgradeEntries().end(),
                      [&](const UpgradeEntry& e) { return e.table == table.name && e.column == c.name; });
              });
        if (!complete)
            required.append(table.name);
    }
    return required;
}

bool upgradeSchema(Database& db, QString* error)
{
    // A file without the tables every installation has is not a schedule database (a foreign or stripped
    // file): it is refused before anything is written to it.
    QStringList missing;
    for (const QString& table : tablesTheUpgradeCannotCreate()) {
        bool ok = false;
        const bool exists = tableExists(db, table, &ok);
        // A query that could not run says nothing about the table, so it ends the check with the
        // database's error and does not count as a missing table.
        if (!ok) {
            if (error)
                *error = db.lastError();
            return false;
        }
        if (!exists)
            missing.append(table);
    }
    if (!missing.isEmpty()) {
        // Both markers are filled in one pass, so a "%2" that happens to be in the file path is
        // not replaced.
        if (error)
            *error = QStringLiteral("Veritabanı dosyası bozuk veya geçerli bir veritabanı değil:\n%1\n"
                                    "Eksik tablolar: %2")
                         .arg(db.filePath(), missing.join(QStringLiteral(", ")));
        return false;
    }
    QString failedAt;
    const bool done = db.inTransaction([&] {
        for (const UpgradeEntry& entry : upgradeEntries()) {
            if (ensureColumn(db, entry) == EnsureResult::Failed) {
                // Names the entry that stopped the upgrade, such as TABLEGENEL.MUDURADI; it stays
                // empty when the transaction fails outside this loop.
                failedAt = entry.table + u'.' + entry.column;
                return false;
            }
        }
        return true;
    });
    if (!done && error) {
        *error = db.lastErrorWasBusy() ? db.inUseMessage()
                                       : QStringLiteral("Veritabanı güncellenemedi (%1):\n%2\n%3")
                                             .arg(failedAt, db.filePath(), db.lastError());
    }
    return done;
}

} // namespace tanvolet
