/*
 * Runs queued SQL statements one at a time on a worker thread with its own SQLite connection.
 * Callers append a job under the mutex and wake the thread, which copies the front job and runs it
 * with the mutex released. The job leaves the queue only when it is stored or given up, so the one
 * in progress still counts as pending. The destructor raises the stop flag, and the thread works
 * through the rest against a deadline before it is joined.
 */
#include "bell/store/background_writer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <chrono>

namespace tanvolet {

namespace {
constexpr int kOtherFailureAttempts = 3;
} // namespace

BackgroundWriter::BackgroundWriter(QString databaseFile, std::function<void(const QString&)> report)
    : BackgroundWriter(std::move(databaseFile), std::move(report), Timing {})
{ }

BackgroundWriter::BackgroundWriter(
    QString databaseFile, std::function<void(const QString&)> report, Timing timing)
    : m_file(std::move(databaseFile))
    , m_report(std::move(report))
    , m_timing(timing)
{
    // Started in the constructor body, when the members that run() uses have been built.
    m_thread = std::thread([this] { run(); });
}

BackgroundWriter::~BackgroundWriter()
{
    {
        // Set under the mutex, so the thread cannot miss it between testing its condition and
        // going to sleep.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void BackgroundWriter::write(const QString& what, const QString& sql, const QVariantList& values)
{
    {
        const std::lock_guard lock(m_mutex);
        m_queue.push_back({ what, sql, values });
    }
    m_wake.notify_all();
}

bool BackgroundWriter::flush(int ms)
{
    std::unique_lock lock(m_mutex);
    // Waits for an empty queue: statements added meanwhile lengthen the wait, and one that was
    // given up has left the queue too.
    return m_landed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_queue.empty(); });
}

int BackgroundWriter::pending() const
{
    const std::lock_guard lock(m_mutex);
    return static_cast<int>(m_queue.size());
}

void BackgroundWriter::run()
{
    // Qt keeps connections in a process-wide register by name, so each writer needs a name of its
    // own.
    const QString name = QStringLiteral("writer-") + QUuid::createUuid().toString(QUuid::Id128);
    // Called below with m_mutex held, so the callback must not call write(), flush() or pending()
    // on this writer: it would deadlock.
    const auto report = [this](const QString& line) {
        if (m_report)
            m_report(line);
    };
    {
        // The inner scope ends the life of this handle before removeDatabase, which expects no
        // user of the connection to remain.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // The file as it is: a database that has gone is not made again, empty, by a write.
        db.setDatabaseName(
            QUrl::fromLocalFile(m_file).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=rw"));
        db.setConnectOptions(
            QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(m_timing.busyWaitMs));
        std::unique_lock lock(m_mutex);
        int attempts = 0;
        // The maximum means that no deadline is set yet; it is fixed once, at the first job met
        // after stopping began.
        auto finalDeadline = std::chrono::steady_clock::time_point::max();
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                break; // stopping, nothing left
            if (m_stopping && finalDeadline == std::chrono::steady_clock::time_point::max())
                finalDeadline
                    = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_timing.finalMs);
            // A copy, because write() may change the queue while the mutex is free. Only this
            // thread removes jobs, so the front is still this one when the lock is taken again.
            const Job job = m_queue.front();
            lock.unlock();
            QString error;
            bool held = false; // another connection holds the file: worth waiting for
            bool ok = db.isOpen() || db.open();
            if (ok) {
                QSqlQuery query(db);
                ok = query.prepare(job.sql);
                for (const QVariant& value : job.values)
                    query.addBindValue(value);
                ok = ok && query.exec();
                if (!ok) {
                    error = query.lastError().text();
                    // SQLite's result codes 5 (busy) and 6 (locked).
                    held = query.lastError().nativeErrorCode() == QLatin1String("5")
                        || query.lastError().nativeErrorCode() == QLatin1String("6");
                }
            } else {
                error = db.lastError().text();
            }
            lock.lock();
            if (ok) {
                if (attempts > 0)
                    report(QStringLiteral("%1 stored after %2 attempts").arg(job.what).arg(attempts + 1));
                attempts = 0;
                m_queue.pop_front();
                m_landed.notify_all();
                continue;
            }
            if (attempts++ == 0)
                report(QStringLiteral("%1 not stored yet, tried again: %2").arg(job.what, error));
            // A statement that fails for another reason (a database that has gone, a broken file) fails the
            // same way again: it is given up after a few attempts, so that what follows it still lands.
            const bool giveUp = (!held && attempts >= kOtherFailureAttempts)
                || (m_stopping && std::chrono::steady_clock::now() >= finalDeadline);
            // The deadline is looked at only after an attempt. With the default times, attempts on
            // a held file end about 2, 4 and 6 seconds after stopping, so the job is given up near
            // 6, not 5. Jobs behind it still get one attempt each.
            if (giveUp) {
                report(QStringLiteral("%1 not stored: %2").arg(job.what, error));
                m_queue.pop_front();
                attempts = 0;
                m_landed.notify_all();
                continue;
            }
            // The pause ends early only for the end of the program.
            m_wake.wait_for(lock, std::chrono::milliseconds(m_timing.retryMs), [this] { return m_stopping; });
        }
        lock.unlock();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace tanvolet
