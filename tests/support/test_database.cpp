/*
 * Builds temporary data folders for tests and reads or changes SQLite files directly. Each query
 * or batch of statements goes through one helper, which opens a connection for it and closes that
 * again before handing back the result. The dump is put together from several such queries, so it
 * is no single snapshot if something else writes meanwhile.
 */
#include "tests/support/test_database.h"

#include "bell/store/delivered_database.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>
#include <stdexcept>

namespace tanvolet::test {

TestDataFolder::TestDataFolder(bool withDatabase)
{
    if (withDatabase) {
        QString error;
        const DeliveredBells bells { file("Ziller/OgrenciZili.wav"), file("Ziller/OgretmenZili.wav"),
            file("Ziller/CikisZili.wav") };
        if (createDeliveredDatabase(databasePath(), bells, &error) != CreateResult::Created)
            throw std::runtime_error(error.toStdString());
    }
}

QString TestDataFolder::databasePath() const
{
    return file(QStringLiteral("M7D7MUZIK.db"));
}

QString TestDataFolder::file(const QString& name) const
{
    return QDir(m_dir.path()).filePath(name);
}

namespace {

template <typename Work> auto withConnection(const QString& path, Work work)
{
    // Qt keeps connections by name for the whole process, so the atomic counter gives each call a
    // name of its own, even across threads.
    static std::atomic<int> counter { 0 };
    const QString name = QStringLiteral("test-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error(db.lastError().text().toStdString());
        auto result = work(db);
        db.close();
        QSqlDatabase::removeDatabase(name);
        return result;
    }
}

} // namespace

QStringList queryRows(const QString& databasePath, const QString& sql, const QVariantList& values)
{
    return withConnection(databasePath, [&](QSqlDatabase& db) {
        QStringList rows;
        QSqlQuery query(db);
        query.prepare(sql);
        for (const QVariant& value : values)
            query.addBindValue(value);
        if (!query.exec())
            throw std::runtime_error((sql + ": " + query.lastError().text()).toStdString());
        while (query.next()) {
            QStringList columns;
            // NULL is spelled out to keep it apart from empty text: a row of 1, NULL and ''
            // becomes "1|<null>|".
            for (int i = 0; i < query.record().count(); ++i)
                columns.append(
                    query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString());
            rows.append(columns.join(u'|'));
        }
        return rows;
    });
}

bool execSql(const QString& databasePath, const QString& statements)
{
    return withConnection(databasePath, [&](QSqlDatabase& db) {
        // Splits at every semicolon, even one inside quotes or a trigger body, so such statements
        // cannot be run this way. A failure ends the batch, and what ran before it stays in effect
        // unless the text itself opened a transaction.
        for (const QString& statement : statements.split(u';', Qt::SkipEmptyParts)) {
            if (statement.trimmed().isEmpty())
                continue;
            QSqlQuery query(db);
            if (!query.exec(statement))
                return false;
        }
        return true;
    });
}

QString dumpDatabase(const QString& databasePath)
{
    QStringList out = queryRows(databasePath, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
    const QStringList tables = queryRows(
        databasePath, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"));
    // Tables follow in name order and rows by rowid, which keeps the text repeatable; a WITHOUT
    // ROWID table has no such column, so its query would throw.
    for (const QString& table : tables)
        out += queryRows(databasePath, QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    return out.join(u'\n');
}

} // namespace tanvolet::test
