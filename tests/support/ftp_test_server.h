#pragma once

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace tanvolet::test {

// A local FTP server (tests/support/ftp_server.py, pyftpdlib) serving a temporary folder to the maker's
// account on 127.0.0.1.
class FtpTestServer
{
public:
    explicit FtpTestServer(const QStringList& options = {})
    {
        m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_server.start("/usr/bin/python3", QStringList { FTP_SERVER, m_root.path() } + options);
        if (m_server.waitForStarted(5000) && QTest::qWaitFor([&] { return m_server.canReadLine(); }, 10000))
            m_port = QString::fromUtf8(m_server.readLine()).trimmed().toInt();
    }
    ~FtpTestServer()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
    int port() const { return m_port; }
    // A path inside the served folder ("morva/Programlar/...").
    QString path(const QString& inside) const { return m_root.filePath(inside); }
    bool makeFolder(const QString& inside) const { return QDir().mkpath(path(inside)); }

private:
    QTemporaryDir m_root;
    QProcess m_server;
    int m_port = 0;
};

} // namespace tanvolet::test
