#pragma once

#include <QString>
#include <QVariantList>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace tanvolet {

// Writes rows for the schedule on a thread and a database connection of its own, one statement after the
// other in the order given. A statement that meets the file held by another program (a backup tool, a
// database browser, the program's own save) waits there, on this thread, and is tried again until it lands:
// the caller, which rings the bells, never waits for the database, and nothing queued is dropped while the
// program runs. At the end, what is still queued gets a last chance of a few seconds.
class BackgroundWriter
{
public:
    struct Timing
    {
        int busyWaitMs = 2000; // how long one attempt waits for a held file
        int retryMs = 1000; // the pause between attempts
        int finalMs = 5000; // what the destructor gives the queue before it gives up
    };

    // report: called on the writer's thread with a line for the event log (a write that waits, that landed
    // after waiting, or that was given up at the end).
    BackgroundWriter(QString databaseFile, std::function<void(const QString&)> report);
    BackgroundWriter(QString databaseFile, std::function<void(const QString&)> report, Timing timing);
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    // Queues sql with its bound values; returns at once.
    void write(const QString& what, const QString& sql, const QVariantList& values);
    // Waits until every statement queued so far has landed, at most ms: true when they all have.
    bool flush(int ms);
    // Statements queued and not yet landed.
    int pending() const;

private:
    struct Job
    {
        QString what; // for the log: "music positions"
        QString sql;
        QVariantList values;
    };
    void run();

    const QString m_file;
    const std::function<void(const QString&)> m_report;
    const Timing m_timing;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_landed;
    std::deque<Job> m_queue;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace tanvolet
