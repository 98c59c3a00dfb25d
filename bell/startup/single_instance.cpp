#include "bell/startup/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalSocket>
#include <unistd.h>

namespace tanvolet {

namespace {

QString serverNameFor(const QString& dataFolder)
{
    const QByteArray hash
        = QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("tanvolet-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.toHex().left(16)));
}

constexpr char kShowRequest[] = "show\n";

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder)
    : m_serverName(serverNameFor(dataFolder))
    , m_lock(QDir(dataFolder).filePath(QStringLiteral("tanvolet.lock")))
{
    // A lock is stale only when its process is gone, never because of its age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::allowedByArguments(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("AllowPrevInstance"));
}

bool SingleInstance::acquire()
{
    if (!m_lock.tryLock(0))
        return false;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(m_serverName);
    if (m_server->listen(m_serverName))
        connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    return true;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().startsWith(QByteArray(kShowRequest).trimmed()))
                Q_EMIT showRequested();
            socket->disconnectFromServer();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool SingleInstance::askRunningToShow()
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kShowRequest);
    const bool sent = socket.waitForBytesWritten(1000);
    socket.waitForDisconnected(500);
    return sent;
}

} // namespace tanvolet
