#pragma once

#include "tests/support/files.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace tanvolet::test {

// A system bus of the test's own: a unix socket in a temporary folder, every call allowed. The programs
// tested never see the machine's bus.
class PrivateSystemBus
{
public:
    PrivateSystemBus()
    {
        const QString config = m_dir.filePath("bus.conf");
        writeFile(config,
            QStringLiteral(
                "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>system</type><listen>unix:path=%1</listen><auth>EXTERNAL</auth>\n"
                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                .arg(m_dir.filePath("socket"))
                .toUtf8());
        m_daemon.setProcessChannelMode(QProcess::SeparateChannels);
        m_daemon.start(QStringLiteral("dbus-daemon"),
            { QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                QStringLiteral("--print-address=1") });
        if (m_daemon.waitForStarted(5000) && QTest::qWaitFor([&] { return m_daemon.canReadLine(); }, 5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSystemBus()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("private-system-bus-test"));
        stopMock();
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    QString address() const { return m_address; }
    QString mockLog() const { return m_dir.filePath("logind.log"); }

    // python3-dbusmock's logind, or a template of our own; true once it owns its name on the bus.
    bool startLogind(const QString& templateName)
    {
        return startMock(templateName, QStringLiteral("org.freedesktop.login1"));
    }
    // python3-dbusmock's timedated; true once it owns its name on the bus.
    bool startTimedated()
    {
        return startMock(QStringLiteral("timedated"), QStringLiteral("org.freedesktop.timedate1"));
    }
    // A mock made from a template file of the test's own; true once it owns service on the bus.
    bool startTemplate(const QString& templateFile, const QString& service)
    {
        return startMock(templateFile, service);
    }
    // The mock login manager's inhibitor locks, "what who why mode" each.
    QStringList inhibitors()
    {
        const QDBusMessage reply = connection().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return { QStringLiteral("no answer: ") + reply.errorMessage() };
        QStringList list;
        const QDBusArgument argument = reply.arguments().first().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            argument.beginStructure();
            argument >> what >> who >> why >> mode >> uid >> pid;
            argument.endStructure();
            list.append(QStringList { what, who, why, mode }.join(u' '));
        }
        argument.endArray();
        return list;
    }
    // A connection of the test's own to this bus, for setting a mock's properties.
    QDBusConnection connection()
    {
        return QDBusConnection::connectToBus(m_address, QStringLiteral("private-system-bus-test"));
    }

    void stopMock()
    {
        if (m_mock.state() == QProcess::NotRunning)
            return;
        m_mock.kill();
        m_mock.waitForFinished(5000);
    }

private:
    bool startMock(const QString& templateName, const QString& service)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), m_address);
        m_mock.setProcessEnvironment(env);
        m_mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's own Python: the one that sees the python3-dbusmock package.
        m_mock.start(QStringLiteral("/usr/bin/python3"),
            { QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                QStringLiteral("--template"), templateName, QStringLiteral("-l"), mockLog() });
        if (!m_mock.waitForStarted(5000))
            return false;
        QDBusConnection bus
            = QDBusConnection::connectToBus(m_address, QStringLiteral("private-system-bus-check"));
        const bool up
            = QTest::qWaitFor([&] { return bus.interface()->isServiceRegistered(service).value(); }, 15000);
        QDBusConnection::disconnectFromBus(QStringLiteral("private-system-bus-check"));
        return up;
    }

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QProcess m_mock;
    QString m_address;
};

// A bus socket that accepts connections and never says a word (a hung bus daemon): the kernel completes
// the connections from the listening backlog; nobody reads them.
class DeafBus
{
public:
    DeafBus()
    {
        m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(m_dir.filePath("socket"));
        std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
        m_listening = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && ::listen(m_fd, 64) == 0;
    }
    ~DeafBus()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool listening() const { return m_listening; }
    QString address() const { return QStringLiteral("unix:path=") + m_dir.filePath("socket"); }

private:
    QTemporaryDir m_dir;
    int m_fd = -1;
    bool m_listening = false;
};

} // namespace tanvolet::test
