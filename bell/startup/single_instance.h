#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <memory>

namespace tanvolet {

// One bell program per data folder: a lock file in the data folder, plus a local socket through which a
// second start asks the running one to show its window (the only way back to a hidden window on a
// desktop without a tray area).
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    explicit SingleInstance(const QString& dataFolder);
    ~SingleInstance() override;

    // True when this process is now the instance. A stale lock of a crashed process is taken over.
    bool acquire();
    // Asks the running instance to show its window; true when it answered.
    bool askRunningToShow();
    // Lets a second instance run beside the first one (no lock held, nothing listened to).
    static bool allowedByArguments(const QStringList& arguments);

Q_SIGNALS:
    void showRequested();

private:
    void onNewConnection();
    QString m_serverName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};

} // namespace tanvolet
