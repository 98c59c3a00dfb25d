#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

namespace tanvolet::test {

// A data folder in a temporary directory with the delivered database in it.
class TestDataFolder
{
public:
    explicit TestDataFolder(bool withDatabase = true);
    QString path() const { return m_dir.path(); }
    QString databasePath() const;
    QString file(const QString& name) const;

private:
    QTemporaryDir m_dir;
};

// Runs sql on a database file through its own connection; returns each row's columns joined by "|".
QStringList queryRows(const QString& databasePath, const QString& sql, const QVariantList& values = {});
// Runs statements (separated by ";") on a database file.
bool execSql(const QString& databasePath, const QString& statements);
// The schema (CREATE statements) and every row of every table, as text, for before/after comparisons.
QString dumpDatabase(const QString& databasePath);

} // namespace tanvolet::test
