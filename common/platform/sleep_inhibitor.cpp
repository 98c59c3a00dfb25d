/*
 * Runs two separate request chains over D-Bus, one for the login manager's lock and one for the
 * screen saver. In each, take() goes through connectThen() to a connection kept under the object's
 * own name, an ask method sends Inhibit, and a pending call watcher brings the answer into
 * m_lockFd or m_cookie, the two things release() gives back. A request under way remembers the
 * m_generation it started with, which tells a late answer from a current one. The answers need a
 * running event loop.
 */
#include "common/platform/sleep_inhibitor.h"

#include "common/platform/event_log.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <fcntl.h>
#include <unistd.h>

namespace tanvolet {

namespace {
// Sent with both Inhibit calls; logind lists name and reason beside the lock, so they are texts a
// user may read.
const QString kWho = QStringLiteral("Tanvolet");
const QString kWhy = QStringLiteral("Okul zilleri çalabilsin diye zil programı bilgisayarı uyanık tutuyor.");
// Serves as both the service name and the interface name in the calls below.
const QString kScreenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
// Desktops answer on one of these two paths.
const QString kScreenSaverPaths[]
    = { QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver") };

} // namespace

// Qt keeps bus connections by name for the whole process. The object's address in both names keeps
// two live instances apart, so the destructor disconnects its own connections and no others.
SleepInhibitor::SleepInhibitor(EventLog& log, QString systemBus, QString sessionBus, int timeoutMs)
    : m_log(log)
    , m_systemBus(std::move(systemBus))
    , m_sessionBus(std::move(sessionBus))
    , m_systemName(QStringLiteral("tanvolet-inhibit-system-%1").arg(reinterpret_cast<quintptr>(this)))
    , m_sessionName(QStringLiteral("tanvolet-inhibit-session-%1").arg(reinterpret_cast<quintptr>(this)))
    , m_timeoutMs(timeoutMs)
{ }

SleepInhibitor::~SleepInhibitor()
{
    // Must come before the disconnects: UnInhibit is sent over the session connection closed
    // below.
    release();
    QDBusConnection::disconnectFromBus(m_systemName);
    QDBusConnection::disconnectFromBus(m_sessionName);
}

void SleepInhibitor::take()
{
    takeSleepLock();
    takeScreenSaver();
}

void SleepInhibitor::release()
{
    // Counted up even when nothing is held, because a request may still be under way: one sent at
    // generation 0 finds 1 when its answer comes and is not stored.
    ++m_generation;
    if (m_lockFd >= 0) {
        ::close(m_lockFd); // closing the descriptor ends the lock
        // The system may hand the same number to the next file opened; a second release() would
        // then close that one.
        m_lockFd = -1;
        m_log.write(QStringLiteral("sleep lock released"));
    }
    if (m_cookie) {
        unInhibitScreenSaver(m_screenSaverPath, *m_cookie);
        m_cookie.reset();
        m_log.write(QStringLiteral("screen saver allowed again"));
    }
}

// Connected only once the bus answered at all: a hung bus daemon would otherwise stop the program's start.
void SleepInhibitor::connectThen(
    const QString& address, const QString& name, std::function<void(const QDBusConnection&)> then)
{
    // The probe's result is ignored: the continuation runs either way and learns from
    // isConnected() whether the named connection exists.
    connectWhenAnswering(address, name, m_timeoutMs, this,
        [this, name, then = std::move(then), generation = m_generation](bool) {
            if (generation == m_generation) // else released meanwhile
                then(QDBusConnection(name));
        });
}

void SleepInhibitor::takeSleepLock()
{
    if (m_lockFd >= 0)
        return;
    connectThen(m_systemBus, m_systemName, [this](const QDBusConnection& bus) { askSleepLock(bus); });
}

void SleepInhibitor::askSleepLock(const QDBusConnection& bus)
{
    if (!bus.isConnected()) {
        const QString why = bus.lastError().message();
        m_log.write(why.isEmpty() ? QStringLiteral("sleep lock not taken: no system bus (it does not answer)")
                                  : QStringLiteral("sleep lock not taken: no system bus (%1)").arg(why));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("Inhibit"));
    // The order is fixed by logind: what, who, why, mode. The answer is a file descriptor.
    call << QStringLiteral("sleep:idle") << kWho << kWhy << QStringLiteral("block");
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call, m_timeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
        [this, generation = m_generation](QDBusPendingCallWatcher* watcher) {
            watcher->deleteLater();
            if (generation != m_generation)
                return; // released meanwhile: the descriptor closes with the reply
            const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *watcher;
            // The reply owns its descriptor and closes it when destroyed, so the lock is kept
            // through a duplicate. Close-on-exec keeps it out of programs started from here, which
            // would otherwise hold the lock on after release().
            const int fd = reply.isError() ? -1 : ::fcntl(reply.value().fileDescriptor(), F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                m_log.write(QStringLiteral("sleep lock not taken: %1").arg(reply.error().message()));
            } else {
                m_lockFd = fd;
                m_log.write(QStringLiteral("sleep lock taken: the computer does not sleep or idle while the "
                                           "program runs"));
            }
        });
}

void SleepInhibitor::takeScreenSaver()
{
    // An empty session address skips the screen saver without a log line; the sleep lock is asked
    // for all the same.
    if (m_cookie || m_sessionBus.isEmpty())
        return;
    connectThen(m_sessionBus, m_sessionName, [this](const QDBusConnection& bus) {
        if (!bus.isConnected()) {
            m_log.write(QStringLiteral("screen saver not asked: no session bus"));
            return;
        }
        askScreenSaver(0);
    });
}

// The first path, then the second; no answer on either: no screen saver of that kind here.
void SleepInhibitor::askScreenSaver(int pathIndex)
{
    // Each error calls in again with the next index: 0 and 1 name a path, 2 ends the search.
    if (pathIndex >= int(std::size(kScreenSaverPaths))) {
        m_log.write(QStringLiteral("screen saver not asked: none answers on the session bus"));
        return;
    }
    const QString path = kScreenSaverPaths[pathIndex];
    QDBusMessage call = QDBusMessage::createMethodCall(
        kScreenSaverService, path, kScreenSaverService, QStringLiteral("Inhibit"));
    call << kWho << kWhy;
    auto* pending
        = new QDBusPendingCallWatcher(QDBusConnection(m_sessionName).asyncCall(call, m_timeoutMs), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
        [this, pathIndex, path, generation = m_generation](QDBusPendingCallWatcher* watcher) {
            watcher->deleteLater();
            const QDBusPendingReply<uint> reply = *watcher;
            if (generation != m_generation) {
                // Unlike the descriptor, a cookie does not end with its reply, so it has to be
                // returned explicitly.
                if (reply.isValid()) // released meanwhile: given back at once
                    unInhibitScreenSaver(path, reply.value());
                return;
            }
            if (reply.isError()) {
                askScreenSaver(pathIndex + 1);
                return;
            }
            m_cookie = reply.value();
            // The cookie belongs to the object that issued it; UnInhibit has to go to the same
            // path.
            m_screenSaverPath = path;
            m_log.write(QStringLiteral("screen saver asked to stay off"));
        });
}

void SleepInhibitor::unInhibitScreenSaver(const QString& path, uint cookie)
{
    QDBusConnection bus(m_sessionName);
    if (!bus.isConnected())
        return; // leaving the bus ended the request
    QDBusMessage call = QDBusMessage::createMethodCall(
        kScreenSaverService, path, kScreenSaverService, QStringLiteral("UnInhibit"));
    call << cookie;
    bus.send(call); // no answer awaited
}

} // namespace tanvolet
