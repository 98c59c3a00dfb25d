/*
 * Finds out whether a D-Bus daemon really answers at an address before Qt is asked to connect to
 * it. probeBus sends the opening of the authentication over a non-blocking socket and leaves a
 * Probe to wait for the reply in the event loop; connectWhenAnswering opens the named connection
 * only after a positive answer.
 */
#include "common/platform/bus_probe.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tanvolet {

namespace {

// The socket path of the first "unix:path=" entry; empty for any other kind of address.
QString socketPath(const QString& address)
{
    // "unix:path=/run/user/1000/bus,guid=ab;tcp:host=x" gives /run/user/1000/bus: entries are
    // split at semicolons, the pairs of one entry at commas.
    const QString first = address.section(u';', 0, 0);
    if (!first.startsWith(QLatin1String("unix:")))
        return {};
    for (const QString& pair : first.mid(5).split(u',')) {
        if (pair.startsWith(QLatin1String("path=")))
            return QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(5).toUtf8()));
    }
    return {};
}

// One probe: a connected socket, its reply watched, a deadline. Deletes itself when it has answered.
class Probe final : public QObject
{
public:
    // The context is the parent: if it goes first, the probe goes with it, the socket is closed
    // and done is never called.
    Probe(int fd, int timeoutMs, QObject* context, std::function<void(bool)> done)
        : QObject(context)
        , m_fd(fd)
        , m_done(std::move(done))
        , m_reply(new QSocketNotifier(fd, QSocketNotifier::Read, this))
    {
        connect(m_reply, &QSocketNotifier::activated, this, [this] {
            char line[64];
            const ssize_t got = ::recv(m_fd, line, sizeof line, MSG_DONTWAIT);
            // Nothing to read yet: keep waiting, as the deadline still runs.
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                return;
            // A daemon answers its authentication with a line ("OK", "REJECTED"...); a closed socket is none.
            finish(got > 0);
        });
        QTimer::singleShot(timeoutMs, this, [this] { finish(false); });
    }
    ~Probe() override { ::close(m_fd); }

private:
    void finish(bool answered)
    {
        // The reply and the deadline can both fire before the deferred deletion, but done must run
        // once.
        if (m_finished)
            return;
        m_finished = true;
        m_reply->setEnabled(false);
        deleteLater();
        m_done(answered);
    }

    int m_fd;
    std::function<void(bool)> m_done;
    QSocketNotifier* m_reply;
    bool m_finished = false;
};

} // namespace

QString systemBusAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS");
    return fromEnvironment.isEmpty() ? QStringLiteral("unix:path=/var/run/dbus/system_bus_socket")
                                     : fromEnvironment;
}

QString sessionBusAddress()
{
    const QString fromEnvironment = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // With neither variable set the address is empty, which probeBus cannot test and answers with
    // true.
    return runtime.isEmpty() ? QString() : QStringLiteral("unix:path=") + QDir(runtime).filePath("bus");
}

void connectWhenAnswering(const QString& address, const QString& name, int timeoutMs, QObject* context,
    std::function<void(bool)> then)
{
    // Here then runs before this function returns; on the other paths it runs later, from the
    // event loop.
    if (QDBusConnection(name).isConnected()) {
        then(true);
        return;
    }
    // Qt hands back an existing connection of the same name, even a dead one, so it is removed
    // before a new try.
    QDBusConnection::disconnectFromBus(name);
    probeBus(address, timeoutMs, context, [address, name, then = std::move(then)](bool answers) {
        if (!answers) {
            then(false);
            return;
        }
        const bool connected = QDBusConnection::connectToBus(address, name).isConnected();
        if (!connected)
            QDBusConnection::disconnectFromBus(name);
        then(connected);
    });
}

void probeBus(const QString& address, int timeoutMs, QObject* context, std::function<void(bool)> done)
{
    const QByteArray path = QFile::encodeName(socketPath(address));
    sockaddr_un target {};
    // The path needs room for its closing zero, which the zeroed target supplies. An address that
    // cannot be tested counts as answering, leaving the decision to the real connection.
    if (path.isEmpty() || std::size_t(path.size()) >= sizeof(target.sun_path)) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done(true); });
        return;
    }
    target.sun_family = AF_UNIX;
    std::memcpy(target.sun_path, path.constData(), std::size_t(path.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The first byte and the authentication line a bus client always sends (the user id in hex digits).
    const QByteArray hello
        = QByteArray(1, '\0') + "AUTH EXTERNAL " + QByteArray::number(::getuid()).toHex() + "\r\n";
    // User id 1000 is sent as 31303030. MSG_NOSIGNAL turns a closed peer into an error instead of
    // a signal that would end the program.
    const bool sent = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0
        && ::send(fd, hello.constData(), std::size_t(hello.size()), MSG_NOSIGNAL) == hello.size();
    if (!sent) {
        if (fd >= 0)
            ::close(fd);
        QTimer::singleShot(0, context, [done = std::move(done)] { done(false); });
        return;
    }
    // From here the probe owns the descriptor and closes it.
    new Probe(fd, timeoutMs, context, std::move(done));
}

} // namespace tanvolet
