/*
 * Asks for built-in sound and picture files by name and judges the bytes that land in a fresh
 * temporary folder, not just the returned name. An empty name is the sign of failure. The rule
 * behind most checks is that a file already there belongs to the user: it stays unless the caller
 * forces the write, and a default bell is kept in any case.
 */
#include "bell/audio/embedded_resources.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace { } // namespace

TEST(KaynaktanYaz, WritesEachKnownFileWhenMissingWithItsRealFormat)
{
    QTemporaryDir dir;
    EmbeddedResources resources(dir.path());
    const struct
    {
        const char* name;
        QByteArray magic;
        // Where the magic stands. A RIFF file has "RIFF" and a four-byte size first, so "WAVE"
        // begins at byte 8; "MThd" and "GIF89a" open their files.
        int offset;
    } files[] = { { "test.wav", "WAVE", 8 }, { "test.mid", "MThd", 0 }, { "test.mp3", "", 0 },
        { "DMFINIT.zrx", "GIF89a", 0 } };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(resources.KaynaktanYaz(f.name, {}, false), f.name);
        const QByteArray bytes = readFile(dir.filePath(f.name));
        ASSERT_GT(bytes.size(), 100);
        if (!f.magic.isEmpty()) {
            EXPECT_EQ(bytes.mid(f.offset, f.magic.size()), f.magic);
        }
    }
    // MP3 has no single magic, hence its empty entry above. It opens with an ID3 tag or directly
    // with a frame, whose sync is eleven set bits: 0xFF, then the top three bits of the next byte.
    const QByteArray mp3 = readFile(dir.filePath("test.mp3"));
    EXPECT_TRUE(
        mp3.startsWith("ID3") || (static_cast<unsigned char>(mp3[0]) == 0xFF && (mp3[1] & 0xE0) == 0xE0));
}

TEST(KaynaktanYaz, KeepsAnExistingFileUnlessForcedAndRepairsADeletedOne)
{
    QTemporaryDir dir;
    EmbeddedResources resources(dir.path());
    const QString path = dir.filePath("test.mp3");
    ASSERT_TRUE(writeFile(path, "kullanıcının dosyası"));

    EXPECT_EQ(resources.KaynaktanYaz("test.mp3", {}, false), "test.mp3");
    EXPECT_EQ(readFile(path), QByteArray("kullanıcının dosyası"));

    EXPECT_EQ(resources.KaynaktanYaz("test.mp3", {}, true), "test.mp3");
    const QByteArray embedded = readFile(path);
    EXPECT_NE(embedded, QByteArray("kullanıcının dosyası"));

    // With the file gone, an unforced call must bring back the same bytes as the forced one, here
    // with the folder named outright.
    QFile::remove(path);
    EXPECT_EQ(resources.KaynaktanYaz("test.mp3", dir.path(), false), "test.mp3");
    EXPECT_EQ(readFile(path), embedded);
}

TEST(KaynaktanYaz, UnknownNameOrUnwritableFolderGivesAnEmptyName)
{
    QTemporaryDir dir;
    EmbeddedResources resources(dir.path());
    // Names match exactly: "Test.wav" fails on its capital alone.
    for (const char* name : { "Test.wav", "rar.exe", "mcHID.dll", "../test.wav", "" })
        EXPECT_EQ(resources.KaynaktanYaz(name, {}, false), QString()) << name;
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    EXPECT_EQ(resources.KaynaktanYaz("test.wav", dir.filePath("yok/klasor"), false), QString());
}

TEST(DefaultBells, WrittenIntoTheBellFolderWhenMissingAndNeverOverwritten)
{
    QTemporaryDir dir;
    EmbeddedResources resources(dir.path());
    const QStringList paths = resources.writeDefaultBells();
    ASSERT_EQ(paths,
        (QStringList { dir.filePath("Ziller/OgrenciZili.wav"), dir.filePath("Ziller/OgretmenZili.wav"),
            dir.filePath("Ziller/CikisZili.wav") }));
    for (const QString& path : paths) {
        const QByteArray bytes = readFile(path);
        EXPECT_EQ(bytes.mid(8, 4), QByteArray("WAVE"));
        // Seconds of sound, not a click: more than 2 s of 16-bit mono at 22 050 Hz.
        EXPECT_GT(bytes.size(), 2 * 22050 * 2);
    }
    ASSERT_TRUE(writeFile(paths[2], "okulun kendi zili"));
    resources.writeDefaultBells();
    EXPECT_EQ(readFile(paths[2]), QByteArray("okulun kendi zili"));
}
