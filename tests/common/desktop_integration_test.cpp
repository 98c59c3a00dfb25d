#include "common/platform/desktop_integration.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

// The test program's HOME is its own temporary folder and its standard paths are in test mode
// (tests/support/test_main.cpp): nothing here reaches the real user's files.

TEST(DesktopIntegration, TheAutostartEntryIsWrittenWithTheProgramsPathAndRemoved)
{
    const QString entry = desktop::autostartFile();
    EXPECT_EQ(entry,
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + "/autostart/tanvolet.desktop");
    ASSERT_TRUE(desktop::setStartWithSession(false, {}));
    EXPECT_FALSE(desktop::startsWithSession());

    ASSERT_TRUE(
        desktop::setStartWithSession(true, "/opt/okul zili/tanvolet", { "--data-dir", "/srv/zil $1 \"a\"" }));
    EXPECT_TRUE(desktop::startsWithSession());
    const QString text = QString::fromUtf8(readFile(entry));
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\nType=Application\nName=TANVOLET (Zil Programı)\n"))
        << text.toStdString();
    // Quoted by the entry format: inside quotes " ` $ \ take a backslash, which the value format doubles.
    EXPECT_TRUE(
        text.contains("\nExec=\"/opt/okul zili/tanvolet\" --data-dir \"/srv/zil \\\\$1 \\\\\"a\\\\\"\"\n"))
        << text.toStdString();
    EXPECT_EQ(QFileInfo(entry).permissions() & (QFileDevice::ReadOther | QFileDevice::WriteOther), 0);

    // A session skips the entry once the program is gone (the package removed): it names the program in
    // TryExec as well.
    EXPECT_TRUE(text.contains("\nTryExec=/opt/okul zili/tanvolet\n")) << text.toStdString();
    // A folder name with a line break stays inside its value: it never starts a key of its own.
    ASSERT_TRUE(
        desktop::setStartWithSession(true, "/opt/zil\nExec=sh/tanvolet", { "--data-dir", "/srv/a\nb" }));
    const QString broken = QString::fromUtf8(readFile(entry));
    EXPECT_EQ(broken.split('\n').filter(QRegularExpression("^Exec=")).size(), 1) << broken.toStdString();
    EXPECT_TRUE(
        broken.contains("\nExec=\"/opt/zil\\nExec=sh/tanvolet\" --data-dir "
                        "\"/srv/a\\nb\"\nTryExec=/opt/zil\\nExec=sh/tanvolet\nPath=/opt/zil\\nExec=sh\n"))
        << broken.toStdString();

    ASSERT_TRUE(desktop::setStartWithSession(true, "/opt/tanvolet"));
    EXPECT_TRUE(readFile(entry).contains("\nExec=/opt/tanvolet\n"));
    EXPECT_EQ(
        QDir(QFileInfo(entry).absolutePath()).entryList(QDir::Files), QStringList { "tanvolet.desktop" });
    ASSERT_TRUE(desktop::setStartWithSession(false, {}));
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_TRUE(desktop::setStartWithSession(false, {}));
}

TEST(DesktopIntegration, TheLauncherGoesOnTheUsersDesktopFolderOnceAndIsRemoved)
{
    // The desktop folder of the user's folders file (a Turkish desktop names it Masaüstü).
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QDir().mkpath(config);
    writeFile(config + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Masaüstü\"\n");
    QDir().mkpath(QDir::homePath() + "/Masaüstü");
    const QString launcher = desktop::shortcutFile();
    EXPECT_EQ(launcher, QDir::homePath() + "/Masaüstü/TANVOLET (Zil Programı).desktop");

    ASSERT_TRUE(desktop::ensureShortcut("/opt/tanvolet/tanvolet"));
    EXPECT_TRUE(desktop::shortcutExists());
    EXPECT_TRUE(QFileInfo(launcher).isExecutable());
    EXPECT_TRUE(readFile(launcher).contains(
        "\nExec=/opt/tanvolet/tanvolet\nTryExec=/opt/tanvolet/tanvolet\nPath=/opt/tanvolet\n"));
    // An existing launcher is left as the user keeps it.
    writeFile(launcher, "[Desktop Entry]\nName=Zil\n");
    ASSERT_TRUE(desktop::ensureShortcut("/opt/tanvolet/tanvolet"));
    EXPECT_EQ(readFile(launcher), "[Desktop Entry]\nName=Zil\n");
    ASSERT_TRUE(desktop::removeShortcut());
    EXPECT_FALSE(desktop::shortcutExists());
    EXPECT_TRUE(desktop::removeShortcut());
    QFile::remove(config + "/user-dirs.dirs");
}

TEST(DesktopIntegration, AnExecLineReadsBackAsTheArgumentsItWasWrittenWith)
{
    const QStringList folders { "/srv/tanvolet", "/srv/okul zili", "/srv/zil $1 \"a\" `b` \\c 100%",
        "/srv/a\nb\tc", "/home/öğretmen/Zil Programı" };
    for (const QString& folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const QStringList written { "/opt/okul zili/tanvolet", "--data-dir", folder };
        EXPECT_EQ(desktop::execArguments(desktop::desktopEntry(written[0], written.mid(1))), written);
    }
    // Another group's Exec and the file and URL field codes are not the program's arguments.
    EXPECT_EQ(desktop::execArguments("[Desktop Entry]\nExec=/usr/bin/tanvolet %U\n[Desktop Action x]\n"
                                     "Exec=/bin/false\n"),
        QStringList { "/usr/bin/tanvolet" });
    EXPECT_EQ(desktop::execArguments("[Desktop Entry]\nName=x\n"), QStringList());
}

TEST(DesktopIntegration, TheLauncherCarriesTheDataFolderAndAnOldOneWithoutItIsWrittenAgain)
{
    QDir().mkpath(QDir::homePath() + "/Desktop");
    const QString launcher = desktop::shortcutFile();
    QFile::remove(launcher);
    const QStringList folder { "--data-dir", "/srv/okul zili" };
    // Older versions' launchers: the program alone, with or without a TryExec line, at this path or another.
    for (const QByteArray& old : { desktop::desktopEntry("/opt/tanvolet/tanvolet", {}),
             QByteArray("[Desktop Entry]\nType=Application\nName=TANVOLET (Zil Programı)\n"
                        "Exec=/opt/eski/tanvolet\nPath=/opt/eski\n") }) {
        writeFile(launcher, old);
        ASSERT_TRUE(desktop::ensureShortcut("/opt/tanvolet/tanvolet", folder));
        EXPECT_EQ(
            desktop::execArguments(readFile(launcher)), QStringList { "/opt/tanvolet/tanvolet" } + folder);
    }
    // Another folder's launcher, or one the user changed, is left alone.
    ASSERT_TRUE(desktop::ensureShortcut("/opt/tanvolet/tanvolet", { "--data-dir", "/tmp/bos" }));
    EXPECT_EQ(desktop::execArguments(readFile(launcher)), QStringList { "/opt/tanvolet/tanvolet" } + folder);
    ASSERT_TRUE(desktop::removeShortcut());

    ASSERT_TRUE(desktop::setStartWithSession(true, "/opt/tanvolet/tanvolet", folder));
    EXPECT_EQ(desktop::autostartDataFolder(), "/srv/okul zili");
    ASSERT_TRUE(desktop::setStartWithSession(true, "/opt/tanvolet/tanvolet"));
    EXPECT_EQ(desktop::autostartDataFolder(), "");
    ASSERT_TRUE(desktop::setStartWithSession(false, {}));
    EXPECT_EQ(desktop::autostartDataFolder(), "");
}
