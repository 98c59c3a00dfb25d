#include "bell/startup/single_instance.h"

#include "common/platform/data_paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLocalSocket>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tanvolet {

namespace {

QString canonicalFolder(const QString& dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(dataFolder).absolutePath()) : canonical;
}

QString serverNameFor(const QString& folder)
{
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("tanvolet-%1-%2").arg(::getuid()).arg(QString::fromLatin1(hash.toHex().left(16)));
}

constexpr char kShowRequest[] = "show\n";
constexpr char kShowAnswer[] = "ok\n";
// How long a start waits for a program that holds the lock but does not answer yet (it may be starting).
constexpr int kAnswerWaitMs = 3000;
constexpr int kRetryMs = 5000;

} // namespace

SingleInstance::SingleInstance(const QString& dataFolder)
    : m_serverName(serverNameFor(canonicalFolder(dataFolder)))
    , m_lockPath(instanceLockFile(dataFolder))
{
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (acquire())
            m_retry.stop();
    });
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0) {
        // An empty file after a clean end: a holder found in it later tells of a run that ended unclean.
        [[maybe_unused]] const int truncated = ::ftruncate(m_fd, 0);
        ::close(m_fd); // the kernel drops the lock with the descriptor
    }
}

bool SingleInstance::allowedByArguments(const QStringList& arguments)
{
    return arguments.contains(QStringLiteral("AllowPrevInstance"));
}

bool SingleInstance::acquire()
{
    if (m_fd >= 0)
        return true;
    const int fd = ::open(QFile::encodeName(m_lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // Whatever the file held was left by a program that no longer runs here.
    QByteArray previous;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && previous.size() < 4096)
        previous.append(buffer, static_cast<qsizetype>(n));
    m_previous = previous.trimmed();
    const QByteArray holder
        = QByteArray::number(::getpid()) + ' ' + QHostInfo::localHostName().toUtf8() + '\n';
    if (::ftruncate(fd, 0) == 0 && ::lseek(fd, 0, SEEK_SET) == 0) {
        [[maybe_unused]] const ssize_t written
            = ::write(fd, holder.constData(), static_cast<size_t>(holder.size()));
    }
    m_fd = fd;
    listen();
    return true;
}

void SingleInstance::listen()
{
    // The abstract namespace: the name does not depend on TMPDIR (which differs between sessions) and
    // leaves no file behind.
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (m_server->listen(m_serverName))
        connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::Claim SingleInstance::claim()
{
    if (askRunningToShow())
        return Claim::RunningAsked;
    if (acquire())
        return Claim::Acquired;
    // Held by a program that may still be starting: give it a moment to answer.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kAnswerWaitMs) {
        QThread::msleep(250);
        if (askRunningToShow())
            return Claim::RunningAsked;
        if (acquire())
            return Claim::Acquired;
    }
    return Claim::Unreachable;
}

void SingleInstance::acquireWhenFree()
{
    if (!acquire())
        m_retry.start();
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().startsWith(QByteArray(kShowRequest).trimmed())) {
                socket->write(kShowAnswer);
                socket->flush();
                Q_EMIT showRequested();
            }
            socket->disconnectFromServer();
        });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    }
}

bool SingleInstance::askRunningToShow()
{
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(1000))
        return false;
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(1000))
        return false;
    // Only an answer counts: a program that is ending still holds its socket but reads nothing.
    QByteArray answer;
    QElapsedTimer waited;
    waited.start();
    while (!answer.contains('\n') && waited.elapsed() < 2000 && socket.waitForReadyRead(250))
        answer += socket.readAll();
    answer += socket.readAll();
    socket.disconnectFromServer();
    return answer.startsWith(QByteArray(kShowAnswer).trimmed());
}

} // namespace tanvolet
