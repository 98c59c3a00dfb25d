#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>

class QFileInfo;

namespace tanvolet {

// Writable for this process, and not marked read-only by its permission bits.
bool isWritable(const QFileInfo& info);

// The schedule database: one SQLite file in the data folder. Opening never creates the file; every value
// reaches SQL as a bound parameter.
class Database
{
public:
    explicit Database(QString filePath);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing, healthy and writable file. On failure returns false and a Turkish explanation.
    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const;
    QString filePath() const { return m_filePath; }
    QSqlDatabase connection() const;

    // Prepares sql, binds values in order and runs it. ok (when given) tells whether it ran.
    QSqlQuery run(const QString& sql, const QVariantList& values = {}, bool* ok = nullptr) const;
    // Runs work in one transaction: committed when work returns true, rolled back otherwise.
    bool inTransaction(const std::function<bool()>& work);
    QString lastError() const { return m_lastError; }
    void clearLastError()
    {
        m_lastError.clear();
        m_lastNativeCode.clear();
    }
    // The last failure came from another connection holding the file (busy or locked).
    bool lastErrorWasBusy() const
    {
        return m_lastNativeCode == QLatin1String("5") || m_lastNativeCode == QLatin1String("6");
    }
    // Whether this connection can write the file now (no other program holds it locked).
    bool canWrite();
    // The Turkish message for a file that another program holds.
    QString inUseMessage() const;
    // As inTransaction, but takes the write lock at its start (for check-then-write work that another
    // process may run at the same moment).
    bool inImmediateTransaction(const std::function<bool()>& work);

    // The checks of open() without opening: empty when the file looks usable.
    static QString checkFile(const QString& filePath);

private:
    QString m_filePath;
    QString m_connectionName;
    mutable QString m_lastError;
    mutable QString m_lastNativeCode;
};

} // namespace tanvolet
