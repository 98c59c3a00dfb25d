#pragma once

#include "common/platform/bus_probe.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QDBusConnection;

namespace tanvolet {

class EventLog;

// Keeps the computer awake while the bell program runs: a logind inhibitor lock ("sleep:idle", mode
// "block") on the system bus, and the desktop's screen saver asked to stay off (org.freedesktop.ScreenSaver
// on the session bus) where one answers. Nothing is changed in the system: the lock is a file descriptor
// that ends with the program (or release()), and the screen saver forgets a request whose sender left the
// bus. Both are asked without waiting; each outcome is one line of the event log.
class SleepInhibitor final : public QObject
{
    Q_OBJECT
public:
    explicit SleepInhibitor(EventLog& log, QString systemBus = systemBusAddress(),
        QString sessionBus = sessionBusAddress(), int timeoutMs = 5000);
    // Releases what is held.
    ~SleepInhibitor() override;

    // Asks for both; answers arrive later through the event loop.
    void take();
    // Gives back what is held (and forgets answers still on their way).
    void release();

    bool holdsSleepLock() const { return m_lockFd >= 0; }
    bool holdsScreenSaver() const { return m_cookie.has_value(); }

private:
    void connectThen(
        const QString& address, const QString& name, std::function<void(const QDBusConnection&)> then);
    void takeSleepLock();
    void askSleepLock(const QDBusConnection& bus);
    void takeScreenSaver();
    void askScreenSaver(int pathIndex);
    void unInhibitScreenSaver(const QString& path, uint cookie);

    EventLog& m_log;
    QString m_systemBus;
    QString m_sessionBus;
    QString m_systemName;
    QString m_sessionName;
    int m_timeoutMs;
    // Increased by release(): an answer for an earlier take() is dropped.
    int m_generation = 0;
    // The login manager's lock: open while held.
    int m_lockFd = -1;
    std::optional<uint> m_cookie;
    QString m_screenSaverPath;
};

} // namespace tanvolet
