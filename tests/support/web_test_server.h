#pragma once

#include "tests/support/files.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace tanvolet::test {

// A local web server (tests/support/http_server.py) on 127.0.0.1 with the maker's home page and speed-test
// picture; more files are put under root.
struct WebServer
{
    QTemporaryDir root;
    QProcess process;
    int port = 0;

    explicit WebServer(const QStringList& options = {})
    {
        writeFile(root.filePath("index.html"), "<html>Morvadelka</html>");
        writeFile(root.filePath("global.download.hiz.testi.jpg"), QByteArray(20000, 'j'));
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start("/usr/bin/python3", QStringList { HTTP_SERVER, root.path() } + options);
        if (process.waitForStarted(5000) && QTest::qWaitFor([&] { return process.canReadLine(); }, 10000))
            port = QString::fromUtf8(process.readLine()).trimmed().toInt();
    }
    ~WebServer()
    {
        process.kill();
        process.waitForFinished(5000);
    }
    QString address(const QString& path) const
    {
        return QString("http://127.0.0.1:%1/%2").arg(port).arg(path);
    }
};

} // namespace tanvolet::test
