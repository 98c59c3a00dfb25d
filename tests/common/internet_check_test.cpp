#include "common/ftp/internet_check.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// A local web server (tests/support/http_server.py) with the maker's home page and speed-test picture.
struct WebServer
{
    QTemporaryDir root;
    QProcess process;
    int port = 0;

    explicit WebServer(const QStringList& options = {})
    {
        writeFile(root.filePath("index.html"), "<html>Morvadelka</html>");
        writeFile(root.filePath("global.download.hiz.testi.jpg"), QByteArray(20000, 'j'));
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

} // namespace

TEST(InternetSpeed, AFastLinkIsTestedOnceAndTheScratchPictureRemoved)
{
    WebServer web;
    ASSERT_GT(web.port, 0);
    QTemporaryDir folder;
    InternetSpeed speed(
        web.address(""), web.address("global.download.hiz.testi.jpg"), folder.filePath("test.jpg"));
    EXPECT_TRUE(speed.InternetHizliMi(false));
    EXPECT_EQ(speed.verdict(), "hizli");
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("test.jpg")));
    // The verdict holds for the run: the server gone changes nothing until a reset.
    web.process.kill();
    web.process.waitForFinished();
    EXPECT_TRUE(speed.InternetHizliMi(false));
    EXPECT_FALSE(speed.InternetHizliMi(true));
    EXPECT_EQ(speed.verdict(), "yavas");
    EXPECT_FALSE(speed.InternetHizliMi(false));
}

TEST(InternetSpeed, APictureThatTakesFiveSecondsOrNeverComesMakesTheLinkSlowForTheRun)
{
    {
        WebServer web({ "--slow", "global.download.hiz.testi.jpg=5.5" });
        ASSERT_GT(web.port, 0);
        QTemporaryDir folder;
        InternetSpeed speed(
            web.address(""), web.address("global.download.hiz.testi.jpg"), folder.filePath("test.jpg"));
        EXPECT_FALSE(speed.InternetHizliMi(false));
        EXPECT_EQ(speed.verdict(), "yavas");
    }
    WebServer web;
    ASSERT_GT(web.port, 0);
    QTemporaryDir folder;
    InternetSpeed missing(web.address(""), web.address("yok.jpg"), folder.filePath("test.jpg"));
    EXPECT_FALSE(missing.InternetHizliMi(false));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("test.jpg")));
    EXPECT_TRUE(InternetVarMi(web.address("index.html")));
    EXPECT_FALSE(InternetVarMi(web.address("yok.html")));
    EXPECT_FALSE(InternetVarMi("http://127.0.0.1:1/"));
}
