#include "bell/audio/protected_files.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

TEST(ProtectedFiles, ContentMappingIsOneToOneAndChangesTheBytes)
{
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(static_cast<char>(i));
    const QByteArray hidden = protectBytes(all);
    EXPECT_EQ(hidden.size(), 256);
    EXPECT_EQ(QSet<char>(hidden.begin(), hidden.end()).size(), 256); // a permutation
    EXPECT_NE(hidden.left(4), all.left(4)); // a plain header does not show through
    EXPECT_EQ(unprotectBytes(hidden), all);
}

TEST(ProtectedFiles, NamesDisguiseLettersAndDigitsAndMapTheExtensions)
{
    struct Case
    {
        QString plain;
        QString copy; // name of the playable copy made from the protected file
    };
    const QList<Case> cases = {
        { "Zil.mp3", "Zil.mp3" }, { "Okul Zili 2.wav", "Okul Zili 2.wav" }, { "marş_10.mid", "marş_10.mid" },
        { "Ders.MP3", "Ders.mp3" }, { "zZ9.wav", "zZ9.wav" }, // the ends of each class wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plain.toStdString());
        const QString hidden = protectedName(c.plain);
        ASSERT_FALSE(hidden.isEmpty());
        EXPECT_NE(hidden.chopped(4), c.plain.chopped(4));
        EXPECT_TRUE(isProtectedPath(hidden));
        EXPECT_EQ(playableCopyName(hidden), c.copy);
    }
    EXPECT_EQ(protectedName("Zil.mp3").right(4), ".mb4");
    EXPECT_EQ(protectedName("Zil.wav").right(4), ".vb4");
    EXPECT_EQ(protectedName("Zil.mid").right(4), ".db4");
    EXPECT_EQ(protectedName("Zil.ogg"), "");
    EXPECT_FALSE(isProtectedPath("/m/zil.mp3"));
}

TEST(ProtectedFiles, CopiesAreMadeOnceAndFailuresGiveNoPath)
{
    QTemporaryDir dir;
    const QString work = dir.filePath("work");
    QDir().mkpath(work);
    QString error;
    const QString plain = dir.filePath("Zil.wav");
    ASSERT_TRUE(writeFile(plain, "RIFF....WAVEfmt sound"));
    const QString hidden = protectFile(plain, &error);
    ASSERT_FALSE(hidden.isEmpty()) << error.toStdString();

    QString copy;
    const QString played = DosyaSifresiCoz(hidden, copy, work);
    EXPECT_EQ(QFileInfo(played).fileName(), "Zil.wav");
    EXPECT_TRUE(played.startsWith(work + "/"));
    EXPECT_EQ(copy, played);
    EXPECT_EQ(readFile(played), readFile(plain));

    // A second play reuses the copy.
    QString again;
    EXPECT_EQ(DosyaSifresiCoz(hidden, again, work), played);

    // Another protected file of the same name gets a copy of its own, and so does a file replaced since:
    // a bell never plays another one's sound.
    QDir().mkpath(dir.filePath("other"));
    const QString twin = dir.filePath("other/" + QFileInfo(hidden).fileName());
    ASSERT_TRUE(writeFile(twin, protectBytes("another sound")));
    QString twinCopy;
    const QString twinPlayed = DosyaSifresiCoz(twin, twinCopy, work);
    EXPECT_NE(twinPlayed, played);
    EXPECT_EQ(readFile(twinPlayed), "another sound");
    EXPECT_EQ(readFile(played), readFile(plain));
    ASSERT_TRUE(writeFile(hidden, protectBytes("changed, and longer")));
    QString replaced;
    EXPECT_EQ(readFile(DosyaSifresiCoz(hidden, replaced, work)), "changed, and longer");

    // An empty or missing protected file gives no path; a given copy path is used as it is.
    const QString empty = dir.filePath("Bos.mb4");
    ASSERT_TRUE(writeFile(empty, {}));
    QString none;
    EXPECT_EQ(DosyaSifresiCoz(empty, none, work), "");
    QString missing;
    EXPECT_EQ(DosyaSifresiCoz(dir.filePath("Yok.mb4"), missing, work), "");
    QString chosen = dir.filePath("secilen.wav");
    EXPECT_EQ(DosyaSifresiCoz(twin, chosen, work), chosen);
    EXPECT_EQ(readFile(chosen), "another sound");

    EXPECT_EQ(protectFile(dir.filePath("yok.mp3"), &error), "");
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
