/*
 * Checks how the server settings come out of a settings store and how paths on the file server are
 * put together. MakerServers::load returns a snapshot: stored values of the Sunucular section
 * replace built-in defaults, so a changed store shows only after loading again. The path helpers
 * are static and need no loaded settings. The last test uses a real INI file because it checks
 * that file's permissions.
 */
#include "common/ftp/maker_servers.h"
#include "common/platform/settings_store.h"
#include "tests/support/printers.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;

TEST(MakerServers, TheMakersAddressesAndAccountUnlessTheStoreSaysOtherwise)
{
    MemorySettingsStore settings;
    MakerServers servers = MakerServers::load(settings);
    EXPECT_EQ(servers.ftpPort, 21);
    EXPECT_EQ(servers.ftpUser, "morva");
    EXPECT_EQ(servers.ftpPassword, "tol258");
    // The addresses below are made by appending to webBase, so it has to end in a slash.
    EXPECT_TRUE(servers.webBase.endsWith('/'));
    EXPECT_TRUE(servers.schoolFolder.isEmpty()); // nothing is sent until a school folder is set
    EXPECT_EQ(servers.versionQueryUrl("tanvolet"),
        servers.webBase + "programreklam/tanvolet/kurumunversiyonunual.php?program=tanvolet");
    EXPECT_EQ(servers.speedTestUrl(), servers.webBase + "global.download.hiz.testi.jpg");
    EXPECT_EQ(servers.supportToolUrl(), servers.webBase + "yardimat");
    EXPECT_EQ(servers.publicKey, kMakerPublicKey);
    EXPECT_FALSE(servers.allowPlainFtp); // TLS is required unless the store allows a plain server

    settings.setValue("Tanvolet", "Sunucular", "FtpSunucu", "127.0.0.1");
    settings.setValue("Tanvolet", "Sunucular", "FtpPort", "2121");
    // Stored without the closing slash; load adds it, as the webBase check below shows.
    settings.setValue("Tanvolet", "Sunucular", "WebAdresi", "http://127.0.0.1:8080");
    // A stored query replaces everything before the program's name, which is appended as it is, so
    // the value has to end where the name belongs.
    settings.setValue("Tanvolet", "Sunucular", "SurumSorgusu", "http://127.0.0.1:8080/surum?p=");
    settings.setValue("Tanvolet", "Sunucular", "OkulKlasoru", "Atatürk Lisesi");
    settings.setValue("Tanvolet", "Sunucular", "SifresizFtpIzni", "1");
    servers = MakerServers::load(settings);
    EXPECT_TRUE(servers.allowPlainFtp);
    EXPECT_EQ(servers.ftpHost, "127.0.0.1");
    EXPECT_EQ(servers.ftpPort, 2121);
    EXPECT_EQ(servers.webBase, "http://127.0.0.1:8080/");
    EXPECT_EQ(servers.releaseQueryUrl("tanvolet"), "http://127.0.0.1:8080/surum?p=tanvolet");
    EXPECT_EQ(servers.schoolFolder, "Atatürk Lisesi");

    // Values that cannot be used fall back, and a school folder never climbs out of the schools' folders.
    for (const char* port : { "0", "70000", "yirmi bir" }) {
        settings.setValue("Tanvolet", "Sunucular", "FtpPort", port);
        EXPECT_EQ(MakerServers::load(settings).ftpPort, 21) << port;
    }
    // The value has to be a single folder name, so separators of both kinds and dot names are
    // refused. The last one shows that spaces around a dot do not hide it.
    for (const char* folder : { "..", "../diger", "a/b", "a\\b", " . " }) {
        settings.setValue("Tanvolet", "Sunucular", "OkulKlasoru", folder);
        EXPECT_TRUE(MakerServers::load(settings).schoolFolder.isEmpty()) << folder;
    }
}

TEST(MakerServers, PathsOnTheFileServer)
{
    EXPECT_EQ(MakerServers::releaseArchive("tanvolet", "1.0.0.12"),
        "/morva/Programlar/tanvolet/1.0.0.12/tanvolet.arj");
    // A companion's name is lowered in the folder and in the archive's file name; a school's name
    // below keeps its capitals and its space.
    EXPECT_EQ(MakerServers::companionFolder("Yenilemat"), "/morva/Programlar/yenilemat");
    EXPECT_EQ(MakerServers::companionArchive("Yenilemat", "1.0.0.3"),
        "/morva/Programlar/yenilemat/1.0.0.3/yenilemat.rar");
    EXPECT_EQ(MakerServers::databaseFolder("Atatürk Lisesi", "tanvolet"),
        "/morva/Veritabanlari/okullar/Atatürk Lisesi/tanvolet");
}

TEST(MakerServers, TheSettingsFileThatHoldsTheAccountIsTheUsersAlone)
{
    QTemporaryDir folder;
    IniSettingsStore settings(folder.path());
    ASSERT_TRUE(settings.setValue("Tanvolet", "Sunucular", "FtpSifre", "gizli"));
    // setValue creates the file, so its permissions mean something only after that write has
    // succeeded.
    const QFileInfo file(settings.filePath("Tanvolet"));
    // Qt can also report what the current user may do, in the User bits, so these are masked out.
    // What is left must be exactly the owner's read and write.
    EXPECT_EQ(file.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_FALSE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(MakerServers::load(settings).ftpPassword, "gizli");
}
