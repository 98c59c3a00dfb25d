/*
 * Builds a new database under a temporary name beside the target and renames it once everything is
 * committed and the connection is closed. The tables come from the shared schema, and the rows
 * from the functions that also fill a new profile, so a delivered database and a later profile
 * start with the same values. A failure at a step removes the temporary file and returns the cause
 * in the error text.
 */
#include "bell/store/delivered_database.h"

#include "bell/store/database.h"
#include "bell/store/profile_operations.h"
#include "bell/store/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace tanvolet {

namespace {

bool createTables(QSqlDatabase& db, QString* error)
{
    // Runs inside the caller's transaction, so a table that fails takes the earlier ones with it.
    for (const TableDef& table : deliveredSchema()) {
        QStringList columns;
        for (const ColumnDef& column : table.columns)
            columns.append(columnSql(column));
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(table.name, columns.join(u',')))) {
            *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

bool insertRow(QSqlDatabase& db, const QString& table, const QStringList& columns, const QVariantList& values,
    QString* error)
{
    QSqlQuery query(db);
    QStringList marks;
    // One mark per column, so three columns give ?,?,?. The values are bound by position and must
    // come in the order of columns.
    marks.fill(QStringLiteral("?"), columns.size());
    query.prepare(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(u','), marks.join(u',')));
    for (const QVariant& value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        *error = query.lastError().text();
        return false;
    }
    return true;
}

bool insertDeliveredRows(QSqlDatabase& db, const DeliveredBells& bells, QString* error)
{
    const QString none = QStringLiteral("");
    // The values a new profile gets, with the delivered bell sounds chosen; the rows belong to no profile
    // until the first start gives them to the main one.
    QStringList settingsColumns;
    QVariantList settingsValues;
    for (const ColumnValue& cell : newProfileSettings(none, bells)) {
        settingsColumns.append(cell.column);
        settingsValues.append(cell.value);
    }
    if (!insertRow(db, "TABLEAYARLAR", settingsColumns, settingsValues, error))
        return false;

    QStringList dayColumns;
    QVariantList dayValues;
    for (const ColumnValue& cell : newProfileDay(none)) {
        dayColumns.append(cell.column);
        dayValues.append(cell.value);
    }
    // The day tables share one layout, so the same row goes into each.
    for (const QString& table : dayTables()) {
        if (!insertRow(db, table, dayColumns, dayValues, error))
            return false;
    }
    return true;
}

} // namespace

CreateResult createDeliveredDatabase(const QString& filePath, const DeliveredBells& bells, QString* error)
{
    // Gives the steps below a string to write to even when the caller passed no error pointer.
    QString ignored;
    QString& message = error ? *error : ignored;
    // An existing file is neither opened nor checked, and the error text stays as it was.
    if (QFileInfo::exists(filePath))
        return CreateResult::AlreadyExists;

    const QString partial = filePath + QStringLiteral(".partial");
    // A partial file left by an interrupted run would already hold tables, and CREATE TABLE would
    // fail on them.
    QFile::remove(partial);
    bool ok = false;
    {
        const QString connectionName = QStringLiteral("tanvolet-create");
        {
            // This handle must be gone before removeDatabase, hence the block around it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
            db.setDatabaseName(partial);
            if (db.open()) {
                // The chain stops at the first failure, and commit is reached only when the tables
                // and rows are all in.
                ok = db.transaction() && createTables(db, &message)
                    && insertDeliveredRows(db, bells, &message) && db.commit();
                // No text from the helpers means that starting or committing the transaction
                // failed, so the connection has the cause.
                if (!ok && message.isEmpty())
                    message = db.lastError().text();
                db.close();
            } else {
                message = db.lastError().text();
            }
        }
        QSqlDatabase::removeDatabase(connectionName);
    }
    // QFile::rename does not overwrite, so a file that appeared at filePath in the meantime is
    // kept and this run fails.
    if (ok && !QFile::rename(partial, filePath)) {
        message = QStringLiteral("Dosya yazılamadı: %1").arg(filePath);
        ok = false;
    }
    if (!ok) {
        QFile::remove(partial);
        // Both texts are put in by one arg call, so a % sign in the path is not taken for a
        // placeholder.
        message = QStringLiteral("Veritabanı oluşturulamadı:\n%1\n%2").arg(filePath, message);
        return CreateResult::Failed;
    }
    return CreateResult::Created;
}

} // namespace tanvolet
