#include "bell/store/schema_upgrade.h"

#include "bell/store/database.h"

namespace tanvolet {

namespace {

// Names compare as SQLite compares them: a table "tableduzen" already is "TABLEDUZEN".
bool tableExists(Database& db, const QString& table, bool* ok)
{
    QSqlQuery query = db.run(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name = ? COLLATE NOCASE"),
        { table }, ok);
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
        db.run(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(entry.table), columnSql(column)), {}, &ok);
        return ok ? EnsureResult::TableCreated : EnsureResult::Failed;
    }
    const bool haveColumn = columnExists(db, entry.table, entry.column, &ok);
    if (!ok)
        return EnsureResult::Failed;
    if (haveColumn)
        return EnsureResult::AlreadyPresent;
    db.run(
        QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoted(entry.table), columnSql(column)), {}, &ok);
    return ok ? EnsureResult::ColumnAdded : EnsureResult::Failed;
}

bool upgradeSchema(Database& db, QString* error)
{
    QString failedAt;
    const bool done = db.inTransaction([&] {
        for (const UpgradeEntry& entry : upgradeEntries()) {
            if (ensureColumn(db, entry) == EnsureResult::Failed) {
                failedAt = entry.table + u'.' + entry.column;
                return false;
            }
        }
        return true;
    });
    if (!done && error) {
        *error = QStringLiteral("Veritabanı güncellenemedi (%1):\n%2\n%3")
                     .arg(failedAt, db.filePath(), db.lastError());
    }
    return done;
}

} // namespace tanvolet
