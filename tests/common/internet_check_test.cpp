/*
 * Measures link speed and reachability against a web server that each test starts for itself. An
 * InternetSpeed gets two addresses on that server and a scratch path; InternetHizliMi(false)
 * measures once and then repeats the stored verdict, while InternetHizliMi(true) measures again.
 */
#include "common/ftp/internet_check.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/web_test_server.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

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
    // Waits until the process is really gone, so that the next true can come only from the stored
    // verdict.
    web.process.waitForFinished();
    EXPECT_TRUE(speed.InternetHizliMi(false));
    // true drops the stored verdict: the new measurement meets a dead server, and its yavas is
    // what the last call repeats.
    EXPECT_FALSE(speed.InternetHizliMi(true));
    EXPECT_EQ(speed.verdict(), "yavas");
    EXPECT_FALSE(speed.InternetHizliMi(false));
}

TEST(InternetSpeed, APictureThatTakesFiveSecondsOrNeverComesMakesTheLinkSlowForTheRun)
{
    {
        // Half a second over the five-second limit, so the result does not hang on exact timing.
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
    // A new object, because a verdict belongs to the object that measured it.
    InternetSpeed missing(web.address(""), web.address("yok.jpg"), folder.filePath("test.jpg"));
    EXPECT_FALSE(missing.InternetHizliMi(false));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("test.jpg")));
    EXPECT_TRUE(InternetVarMi(web.address("index.html")));
    EXPECT_FALSE(InternetVarMi(web.address("yok.html")));
    EXPECT_FALSE(InternetVarMi("http://127.0.0.1:1/"));
}
