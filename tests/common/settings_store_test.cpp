/*
 * Checks the INI settings store, largely by comparing the bytes it leaves on disk. The application
 * name picks the file in the store's folder, the section a group in it and the key a line. Another
 * program writes the same file, so the store has to see foreign changes, replace single lines and
 * leave the rest alone. revision tells whether a file has changed, and setValueIf writes only over
 * an expected value.
 */
#include "common/platform/settings_store.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;

TEST(IniSettingsStore, WritesOneIniFilePerApplicationWithSectionsAsGroups)
{
    QTemporaryDir dir;
    // This folder does not exist yet; the first write has to create it.
    IniSettingsStore store(dir.path() + "/Tanvolet");

    ASSERT_TRUE(store.setValue("Tanvolet", "Velumo", "CalaniKesme", "2"));
    ASSERT_TRUE(store.setValue("Tanvolet", "SesDosyasiYeri", "GenelKlasor", "/home/okul/Müzik"));

    QFile file(dir.path() + "/Tanvolet/Tanvolet.ini");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // A key the store writes has no spaces around its '='.
    EXPECT_TRUE(text.contains("[Velumo]\nCalaniKesme=2")) << text.toStdString();
    EXPECT_EQ(store.value("Tanvolet", "SesDosyasiYeri", "GenelKlasor"), "/home/okul/Müzik");
    EXPECT_EQ(store.value("Tanvolet", "Velumo", "Amfi", "yok"), "yok");
}

TEST(IniSettingsStore, SeesChangesAnotherProgramWroteIntoTheFile)
{
    QTemporaryDir dir;
    IniSettingsStore store(dir.path());
    ASSERT_TRUE(store.setValue("Tanvolet", "Velumo", "Amfi", "0"));
    // After this read the store knows the old value; the read at the end must still give the new
    // one from the file.
    EXPECT_EQ(store.value("Tanvolet", "Velumo", "Amfi"), "0");

    QFile file(dir.path() + "/Tanvolet.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Velumo]\nAmfi=1\n");
    // Closing flushes the buffered bytes; before that the store might not find them in the file.
    file.close();

    EXPECT_EQ(store.value("Tanvolet", "Velumo", "Amfi"), "1");
}

TEST(IniSettingsStore, RefusesNamesThatWouldLeaveItsFolder)
{
    QTemporaryDir dir;
    IniSettingsStore store(dir.path() + "/store");
    // The application name becomes a file name, so separators, an empty name and a leading dot are
    // refused. A refused write returns false and a refused read gives the default.
    for (const char* application : { "../escape", "a/b", "", ".hidden" }) {
        EXPECT_FALSE(store.setValue(application, "S", "K", "v")) << application;
        EXPECT_EQ(store.value(application, "S", "K", "default"), "default") << application;
    }
    EXPECT_FALSE(store.setValue("Tanvolet", "a/b", "K", "v"));
    // This is where ../escape would have landed, one level above the store's folder.
    EXPECT_FALSE(QFile::exists(dir.path() + "/escape.ini"));
}

TEST(IniSettingsStore, ChangesOneLineAndKeepsWhatTheCooperatingProgramWrote)
{
    QTemporaryDir dir;
    QFile file(dir.path() + "/Tanvolet.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("; Velumo ayarları\r\n[Velumo]\r\nAmfi=1\r\nCalaniKesme=1\r\n\r\n[Diger]\r\nX = a=b \r\n");
    file.close();

    IniSettingsStore store(dir.path());
    // Only the first '=' parts key and value, and the spaces around both are dropped.
    EXPECT_EQ(store.value("Tanvolet", "Diger", "X"), "a=b");
    ASSERT_TRUE(store.setValue("Tanvolet", "Velumo", "CalaniKesme", "2"));
    // A new key goes behind the last line of its section: Yeni lands after CalaniKesme and before
    // the empty line, not at the end of the file.
    ASSERT_TRUE(store.setValue("Tanvolet", "Velumo", "Yeni", "evet"));
    // A line break in a value would start a new line, here even a section header, so the write is
    // refused and Amfi stays 1.
    EXPECT_FALSE(store.setValue("Tanvolet", "Velumo", "Amfi", "1\n[Diger]"));

    // Untouched lines keep their bytes, CRLF line ends included; new lines follow the file's line end.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
        "; Velumo ayarları\r\n[Velumo]\r\nAmfi=1\r\nCalaniKesme=2\r\nYeni=evet\r\n\r\n[Diger]\r\nX = a=b "
        "\r\n");
}

TEST(IniSettingsStore, MatchesNamesWithoutCaseAndKeepsBytesItDoesNotOwn)
{
    QTemporaryDir dir;
    QFile file(dir.path() + "/Tanvolet.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // As Python's configparser writes it, next to a value in the Turkish Windows code page (\xFC is
    // u-umlaut).
    const QByteArray legacy = "GenelKlasor=C:\\M\xFCzik\\Zil\xFD";
    // A UTF-8 byte order mark, bytes that are not valid UTF-8 and a comment behind a section
    // header: none of them may hide a value, and all must survive a write.
    file.write(
        "\xEF\xBB\xBF[velumo]\namfi = 1\n" + legacy + "\n[seriport] ; seri portlar\ncom1 = /dev/ttyUSB0\n");
    file.close();

    IniSettingsStore store(dir.path());
    EXPECT_EQ(store.value("Tanvolet", "Velumo", "Amfi"), "1");
    EXPECT_EQ(store.value("Tanvolet", "SeriPort", "COM1"), "/dev/ttyUSB0");
    // Read in the Turkish code page, where FD is the dotless ı; as UTF-8 both bytes would be
    // invalid.
    EXPECT_EQ(store.value("Tanvolet", "Velumo", "GenelKlasor"), "C:\\Müzik\\Zilı");
    const QByteArray before = store.revision("Tanvolet");
    ASSERT_TRUE(store.setValue("Tanvolet", "Velumo", "Amfi", "3"));
    EXPECT_NE(store.revision("Tanvolet"), before);

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The changed line keeps the file's own spelling, amfi and not Amfi, but loses the spaces
    // around '='. The legacy line comes back byte for byte; written as UTF-8 it would have changed
    // for the other program.
    EXPECT_EQ(file.readAll(),
        "\xEF\xBB\xBF[velumo]\namfi=3\n" + legacy + "\n[seriport] ; seri portlar\ncom1 = /dev/ttyUSB0\n");
    file.close();

    // A last line without a line end stays without one; a line written after it gets the file's line end.
    QFile other(dir.path() + "/Diger.ini");
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[A]\r\nx=1\r\n[Son]\r\ny=2");
    other.close();
    ASSERT_TRUE(store.setValue("Diger", "A", "x", "3"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "[A]\r\nx=3\r\n[Son]\r\ny=2");
    other.close();
    // y=2 must get its line end first, or the two lines would run together as y=2z=4.
    ASSERT_TRUE(store.setValue("Diger", "Son", "z", "4"));
    ASSERT_TRUE(other.open(QIODevice::ReadOnly));
    EXPECT_EQ(other.readAll(), "[A]\r\nx=3\r\n[Son]\r\ny=2\r\nz=4\r\n");
}

// An answer goes only over the value it answers: the other program may have written the key again.
TEST(IniSettingsStore, AnAnswerIsWrittenOnlyOverTheValueItAnswers)
{
    QTemporaryDir dir;
    IniSettingsStore store(dir.path());
    ASSERT_TRUE(store.setValue("Tanvolet", "Velumo", "Amfi", "2"));
    const QByteArray before = store.revision("Tanvolet");
    // The file holds 2 but the answer expects 1, so the result is Changed and the unchanged
    // revision shows that nothing was written.
    EXPECT_EQ(store.setValueIf("Tanvolet", "Velumo", "Amfi", "1", "3"), SettingsStore::Write::Changed);
    EXPECT_EQ(store.revision("Tanvolet"), before);
    EXPECT_EQ(store.setValueIf("Tanvolet", "Velumo", "Amfi", "2", "4"), SettingsStore::Write::Written);
    EXPECT_EQ(store.value("Tanvolet", "Velumo", "Amfi"), "4");
    // A key that is not there holds the empty value.
    EXPECT_EQ(store.setValueIf("Tanvolet", "Velumo", "CalaniKesme", "", "2"), SettingsStore::Write::Written);
    EXPECT_EQ(store.value("Tanvolet", "Velumo", "CalaniKesme"), "2");
    // Hidden files are listed too, so a helper file left behind by a write would show here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "Tanvolet.ini" });
}
