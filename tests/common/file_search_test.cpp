#include "common/platform/file_search.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace tanvolet;

namespace {

const FileKinds kKinds = { { "mp3" }, { "wav" }, { "mb4", "vb4", "db4" } };

// A small music folder: files at several depths, types in both cases, other files, a link back up the tree.
struct MusicTree
{
    QTemporaryDir dir;
    MusicTree()
    {
        for (const char* path : { "b.mp3", "a.WAV", "notlar.txt", "Zil.Mp3", "alt/c.mp3", "alt/d.wav",
                 "alt/derin/e.mp3", "alt/derin/korunan.vb4", "başka/ğ.mp3", "başka/f.mid", "mp3" }) {
            const QString file = dir.filePath(QString::fromUtf8(path));
            QDir().mkpath(QFileInfo(file).path());
            QFile(file).open(QIODevice::WriteOnly);
        }
        QFile::link(dir.path(), dir.filePath("alt/yukari"));
        QFile::link(dir.filePath("b.mp3"), dir.filePath("başka/kısayol.mp3"));
    }
    QString rel(const QString& path) const { return QDir(dir.path()).relativeFilePath(path); }
};

} // namespace

TEST(FileWalk, OneWalkListsEachKindInTreeOrderWithAFoldersFilesBeforeItsSubfolders)
{
    MusicTree tree;
    QList<QStringList> byKind(3);
    FileWalk walk;
    walk.kinds = kKinds;
    walk.batchSize = 2; // several batches per kind
    walk.found = [&](int kind, const QStringList& paths) {
        for (const QString& path : paths)
            byKind[kind].append(tree.rel(path));
    };
    EXPECT_EQ(walk.run(tree.dir.path()), 9); // "mp3" has no extension, the MIDI file is no kind wanted
    // Name order within a folder (byte order: upper case first), a folder's files before its subfolders';
    // the link back up the tree is not followed, a link to a file is a file.
    EXPECT_EQ(byKind[0],
        QStringList(
            { "Zil.Mp3", "b.mp3", "alt/c.mp3", "alt/derin/e.mp3", "başka/kısayol.mp3", "başka/ğ.mp3" }));
    EXPECT_EQ(byKind[1], QStringList({ "a.WAV", "alt/d.wav" }));
    EXPECT_EQ(byKind[2], QStringList({ "alt/derin/korunan.vb4" }));
}

TEST(FileWalk, StopsWhenCancelledAndAFolderThatIsGoneFindsNothing)
{
    MusicTree tree;
    int batches = 0;
    bool stop = false;
    FileWalk walk;
    walk.kinds = kKinds;
    walk.batchSize = 1;
    walk.found = [&](int, const QStringList&) {
        ++batches;
        stop = true;
    };
    walk.cancelled = [&] { return stop; };
    EXPECT_LT(walk.run(tree.dir.path()), 9);
    EXPECT_GE(batches, 1);

    FileWalk none;
    none.kinds = kKinds;
    EXPECT_EQ(none.run(tree.dir.filePath("yok")), 0);
}

TEST(FileSearch, RunsOffTheCallersThreadAndPostsItsBatchesBack)
{
    MusicTree tree;
    FileSearch search;
    QStringList mp3;
    QObject::connect(&search, &FileSearch::found, [&](int kind, const QStringList& paths) {
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        if (kind == 0)
            mp3 += paths;
    });
    bool runningAtEnd = true;
    QObject::connect(&search, &FileSearch::finished, [&] { runningAtEnd = search.running(); });
    QSignalSpy finished(&search, &FileSearch::finished);
    search.start(tree.dir.path(), kKinds);
    EXPECT_TRUE(search.running());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(finished.at(0).at(0).value<qsizetype>(), 9);
    EXPECT_FALSE(finished.at(0).at(1).toBool());
    EXPECT_EQ(mp3.size(), 6);
    EXPECT_FALSE(runningAtEnd);
    EXPECT_FALSE(search.running());
}

TEST(FileSearch, ASearchReplacedBeforeItsEndArrivedReportsNothing)
{
    MusicTree tree;
    QTemporaryDir empty;
    FileSearch search;
    QSignalSpy finished(&search, &FileSearch::finished);
    search.start(empty.path(), kKinds);
    search.start(tree.dir.path(), kKinds);
    ASSERT_TRUE(finished.wait(10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.at(0).at(0).value<qsizetype>(), 9);
    EXPECT_FALSE(search.running());
}

TEST(FileSearch, AWalkHeldUpInAFolderThatDoesNotAnswerIsNeverWaitedFor)
{
    MusicTree tree;
    // The walk of "paylasim" hangs like a network share gone away, until the test lets it go (or gives up).
    QSemaphore letGo;
    QSemaphore ended;
    std::atomic<bool> letGoInTime = false;
    const FileSearch::Walker walker = [&](const FileWalk& walk, const QString& root) {
        if (!root.endsWith("paylasim"))
            return walk.run(root);
        letGoInTime = letGo.tryAcquire(1, 10000);
        ended.release();
        return qsizetype(0);
    };
    // The search destroyed first: the end of its walk arrives while the next one runs, with nobody to tell.
    for (const bool destroyed : { true, false }) {
        SCOPED_TRACE(destroyed ? "search destroyed" : "second search");
        auto search = std::make_unique<FileSearch>();
        search->setWalker(walker);
        QSignalSpy finished(search.get(), &FileSearch::finished);
        search->start(tree.dir.filePath("paylasim"), kKinds);
        // Neither a second search nor the end of the page waits for the walk that hangs.
        if (destroyed)
            search.reset();
        else
            search->start(tree.dir.path(), kKinds);
        letGo.release();
        ASSERT_TRUE(ended.tryAcquire(1, 20000));
        EXPECT_TRUE(letGoInTime);
        if (!destroyed) {
            ASSERT_TRUE(finished.wait(10000));
            EXPECT_EQ(finished.at(0).at(0).value<qsizetype>(), 9);
        }
    }
}
