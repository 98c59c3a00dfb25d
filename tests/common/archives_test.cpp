/*
 * Unpacks RAR and ARJ archives, packs into ARJ and runs outside programs, then looks at the disk
 * as well as at the returned bool. Archives are built for each test from short entry texts:
 * name=content for a file, name@target for a link, and stored->wanted to alter a name afterwards.
 * Bad archives hold a harmless entry first. Its absence from the target shows that all names were
 * checked before anything was unpacked.
 */
#include "common/ftp/archives.h"
#include "tests/support/archive_makers.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// Lists the files below folder as relative paths, sorted by name within each folder, by calling
// itself for subfolders. A link is listed as an entry and never followed, so the walk can't leave
// the folder or run in circles. A folder with nothing in it adds nothing to the list.
QStringList filesUnder(const QString& folder)
{
    QStringList found;
    QDir dir(folder);
    for (const QFileInfo& info :
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (info.isDir() && !info.isSymLink()) {
            for (const QString& inner : filesUnder(info.filePath()))
                found.append(info.fileName() + '/' + inner);
        } else {
            found.append(info.fileName());
        }
    }
    return found;
}

} // namespace

TEST(RarAc, UnpacksIntoTheTargetOrBesideTheArchive)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath("indirilen/yenilemat.rar");
    QDir().mkpath(dir.filePath("indirilen"));
    ASSERT_TRUE(makeRar(archive, { "yenilemat=program", "Belgeler/Okuyun.txt=merhaba" }));
    ASSERT_TRUE(RarAc(archive, dir.filePath("hedef")));
    EXPECT_EQ(filesUnder(dir.filePath("hedef")), QStringList({ "Belgeler/Okuyun.txt", "yenilemat" }));
    EXPECT_EQ(readFile(dir.filePath("hedef/Belgeler/Okuyun.txt")), "merhaba");
    // An existing file is replaced.
    writeFile(dir.filePath("indirilen/yenilemat"), "old");
    // Without a target the files go beside the archive, which is why the old copy was put in that
    // folder.
    ASSERT_TRUE(RarAc(archive, QString()));
    EXPECT_EQ(readFile(dir.filePath("indirilen/yenilemat")), "program");
}

// A program folder reached through a link (a linked home or installation folder): the files go where the link
// points, and the link stays a link (libarchive's link guard would otherwise replace it with a new folder).
TEST(RarAc, UnpacksThroughALinkedTargetFolderAndLeavesTheLink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("gercek/program")));
    // The link is a middle part of the target path, not its last part, so checking the final
    // folder alone would not find it.
    ASSERT_TRUE(QFile::link(dir.filePath("gercek"), dir.filePath("baglanti")));
    const QString archive = dir.filePath("yenilemat.rar");
    ASSERT_TRUE(makeRar(archive, { "yenilemat=program" }));
    ASSERT_TRUE(RarAc(archive, dir.filePath("baglanti/program")));
    EXPECT_TRUE(QFileInfo(dir.filePath("baglanti")).isSymLink());
    EXPECT_EQ(readFile(dir.filePath("gercek/program/yenilemat")), "program");
}

TEST(RarAc, RefusesArchivesThatWouldWriteOutsideTheTargetAndWritesNothing)
{
    const struct
    {
        const char* what;
        QStringList entries;
    } hostile[] = {
        { "a step up", { "ok.txt=fine", "../kacak.txt=x" } },
        { "a step up inside the path", { "ok.txt=fine", "a/../../kacak.txt=x" } },
        { "an absolute path", { "ok.txt=fine", "/tmp/tanvolet-kacak.txt=x" } },
        { "a link out of the target", { "ok.txt=fine", "baglanti@/etc" } },
    };
    for (const auto& c : hostile) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString archive = dir.filePath("kotu.rar");
        ASSERT_TRUE(makeRar(archive, c.entries));
        // The target lies two folders deep so that an escape would still land inside dir, where it
        // can be seen and is cleaned up. From hedef/ic both "../kacak.txt" and "a/../../kacak.txt"
        // end at hedef/kacak.txt.
        EXPECT_FALSE(RarAc(archive, dir.filePath("hedef/ic")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("hedef/ic/ok.txt")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("hedef/kacak.txt")));
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("kacak.txt")));
    }
    // An absolute entry has nothing to do with dir, so its own place is looked up.
    EXPECT_FALSE(QFileInfo::exists("/tmp/tanvolet-kacak.txt"));

    QTemporaryDir dir;
    writeFile(dir.filePath("bozuk.rar"), "not an archive at all");
    EXPECT_FALSE(RarAc(dir.filePath("bozuk.rar"), dir.filePath("hedef")));
    EXPECT_FALSE(RarAc(dir.filePath("yok.rar"), dir.filePath("hedef")));
}

TEST(Arj, PacksAFileWithoutItsFolderAndUnpacksItFlat)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("kaynak/ic"));
    // The leading dash is deliberate: on arj's command line such a name, given bare, would pass
    // for a switch.
    writeFile(dir.filePath("kaynak/ic/-M7D7MUZIK.db"), "schedule");
    const QString archive = dir.filePath("gonderilecek.arj");
    // What stands in the way is no archive, so packing has to replace it and can't add to it.
    writeFile(archive, "an older archive");
    ASSERT_TRUE(ArjPaketle(dir.filePath("kaynak/ic/-M7D7MUZIK.db"), archive));
    writeFile(dir.filePath("hedef/-M7D7MUZIK.db"), "old");
    ASSERT_TRUE(ArjAc(archive, dir.filePath("hedef")));
    EXPECT_EQ(filesUnder(dir.filePath("hedef")), QStringList({ "-M7D7MUZIK.db" }));
    EXPECT_EQ(readFile(dir.filePath("hedef/-M7D7MUZIK.db")), "schedule");

    EXPECT_FALSE(ArjAc(dir.filePath("yok.arj"), dir.filePath("hedef")));
    EXPECT_FALSE(ArjPaketle(dir.filePath("yok.db"), dir.filePath("x.arj")));
    writeFile(dir.filePath("bozuk.arj"), "not an archive");
    EXPECT_FALSE(ArjAc(dir.filePath("bozuk.arj"), dir.filePath("hedef2")));
}

TEST(Arj, AnArchiveNamingAPathOutsideTheTargetIsRefusedBeforeAnythingIsWritten)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("iyi.arj");
    ASSERT_TRUE(makeArj(good, { "tanvolet=new", "klasor/kapamat=k" }));
    EXPECT_EQ(arjEntryNames(good), QStringList({ "tanvolet", "klasor/kapamat" }));

    // arj itself never writes such names; the archive is mended so that arj takes it as sound.
    const struct
    {
        // Both names have the same length, so one can take the other's place without moving the
        // bytes that follow: "zz" turns into "..", and the z of "ztmp" into "/".
        const char* stored;
        const char* wanted;
    } cases[] = { { "zz/tanvolet", "../tanvolet" }, { "a/zz/tanvolet", "a/../tanvolet" },
        { "ztmp/tanvolet", "/tmp/tanvolet" } };
    for (const auto& c : cases) {
        const QString archive = dir.filePath("kotu.arj");
        ASSERT_TRUE(makeArj(archive,
            { "ok=fine", QString("%1=evil").arg(c.stored), QString("%1->%2").arg(c.stored, c.wanted) }))
            << c.wanted;
        // Proves that the altered name is really in a readable archive. Otherwise the refusal
        // below might come from a damaged file and say nothing about the path.
        EXPECT_EQ(arjEntryNames(archive), QStringList({ "ok", c.wanted }));
        EXPECT_FALSE(ArjAc(archive, dir.filePath("hedef"))) << c.wanted;
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("hedef/ok"))) << c.wanted;
    }

    // A cut archive is no archive.
    QFile whole(good);
    // The end mark of an ARJ file is its last four bytes, so dropping 20 takes that and part of
    // what comes before it. The names read up to the cut must not be returned as if they were the
    // full list.
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    writeFile(dir.filePath("kesik.arj"), whole.read(whole.size() - 20));
    EXPECT_FALSE(arjEntryNames(dir.filePath("kesik.arj")));
    EXPECT_FALSE(ArjAc(dir.filePath("kesik.arj"), dir.filePath("hedef3")));
}

TEST(CalistirVeBekle, TellsSuccessFailureAndAProgramThatNeverEnds)
{
    EXPECT_TRUE(CalistirVeBekle("true", {}));
    EXPECT_FALSE(CalistirVeBekle("false", {}));
    EXPECT_FALSE(CalistirVeBekle("/nonexistent/program", {}));
    // Arguments are arguments: nothing of them reaches a shell.
    QTemporaryDir dir;
    // Parsed by a shell, this text would run touch twice more and leave files b and c in the
    // current folder. Passed as one argument, it is simply an odd but valid file name.
    const QString name = dir.filePath("a; touch tanvolet-shell-b $(touch tanvolet-shell-c)");
    EXPECT_TRUE(CalistirVeBekle("touch", { name }));
    EXPECT_TRUE(QFileInfo::exists(name));
    EXPECT_FALSE(QFileInfo::exists("tanvolet-shell-b"));
    EXPECT_FALSE(QFileInfo::exists("tanvolet-shell-c"));
    // The last argument bounds the wait. A program still running when it is up counts as failed.
    EXPECT_FALSE(CalistirVeBekle("sleep", { "30" }, 200));
}
