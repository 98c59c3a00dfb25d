#pragma once

#include <QLocalServer>
#include <QObject>
#include <QTimer>
#include <memory>

namespace tanvolet {

// One bell program per data folder: an advisory lock (flock) on tanvolet.lock in the data folder, which the
// kernel drops when the process ends however it ends, plus a local socket through which a second start asks
// the running one to show its window (the only way back to a hidden window on a desktop without a tray
// area). The folder is resolved first, so every spelling of it (a symbolic link) meets the same program.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        Acquired, // this process holds the lock and listens
        RunningAsked, // a running program answered and was asked to show its window
        Unreachable, // the lock is held but nothing answers
    };

    explicit SingleInstance(const QString& dataFolder);
    ~SingleInstance() override;

    // A normal start: ask a running program first (it answers even when its lock file was deleted), else
    // take the lock.
    Claim claim();
    // Takes the lock when it is free; true when this process holds it now.
    bool acquire();
    // A start allowed beside another one: the lock is taken as soon as the other program lets it go, so
    // that a later normal start finds this one.
    void acquireWhenFree();
    bool holdsLock() const { return m_fd >= 0; }
    // What the lock file held before this process took it (a lock left by a power cut or another
    // machine); empty when it was empty or new.
    QByteArray previousHolder() const { return m_previous; }
    // Asks the running instance to show its window; true when it answered.
    bool askRunningToShow();
    // The program is ending: a later start no longer finds this one.
    void stopListening() { m_server.reset(); }
    // Lets a second instance run beside the first one.
    static bool allowedByArguments(const QStringList& arguments);

Q_SIGNALS:
    void showRequested();

private:
    void onNewConnection();
    void listen();

    QString m_serverName;
    QString m_lockPath;
    int m_fd = -1;
    QByteArray m_previous;
    std::unique_ptr<QLocalServer> m_server;
    QTimer m_retry;
};

} // namespace tanvolet
