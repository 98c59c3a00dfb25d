// The music search against GNU find on the same tree: 100,000 files in 5,000 folders, three kinds wanted,
// warm cache. Prints both times (median of several runs) and their ratio.
#include "common/platform/file_search.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tanvolet;

namespace {

constexpr int kTopFolders = 50;
constexpr int kSubFolders = 100; // 50 x 100 = 5,000 folders
constexpr int kFilesPerFolder = 20; // 100,000 files
// Each folder's 20 files take these in turn, four of each. Three of the five are wanted, so 12
// files a folder and 60,000 in all should match. MID is in capitals so that letter case matters.
const char* const kExtensions[] = { "mp3", "wav", "MID", "txt", "jpg" };

// Files are only created and closed at once, so they stay empty; they lie in the lower folders
// only.
void makeTree(const QString& root)
{
    for (int t = 0; t < kTopFolders; ++t) {
        for (int s = 0; s < kSubFolders; ++s) {
            const QString folder = QStringLiteral("%1/klasör%2/alt%3").arg(root).arg(t).arg(s);
            QDir().mkpath(folder);
            for (int f = 0; f < kFilesPerFolder; ++f) {
                QFile file(QStringLiteral("%1/şarkı%2.%3").arg(folder).arg(f).arg(kExtensions[f % 5]));
                file.open(QIODevice::WriteOnly);
            }
        }
    }
}

// Sorts its own copy. Of seven values it takes index 3, the middle one; the list must not be
// empty.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    makeTree(dir.path());
    // The brackets make "-type f" hold for all three patterns. No shell is involved, so nothing
    // needs quoting.
    const QStringList findArgs = { dir.path(), "-type", "f", "(", "-iname", "*.mp3", "-o", "-iname", "*.wav",
        "-o", "-iname", "*.mid", ")" };
    auto runFind = [&] {
        QProcess find;
        // Discarding the output keeps reading it out of the measured time, which does include
        // starting the process.
        find.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        find.start("find", findArgs);
        // -1 waits without a limit; the default would give up after 30 seconds.
        find.waitForFinished(-1);
        return timer.nsecsElapsed() / 1e6;
    };
    qsizetype found = 0;
    auto runSearch = [&] {
        FileWalk walk;
        walk.kinds = { { "mp3" }, { "wav" }, { "mid" } };
        // Does nothing, so only the walk itself is timed.
        walk.found = [](int, const QStringList&) {};
        QElapsedTimer timer;
        timer.start();
        found = walk.run(dir.path());
        return timer.nsecsElapsed() / 1e6;
    };
    runFind(); // warm the cache
    runSearch();
    std::vector<double> findTimes;
    std::vector<double> searchTimes;
    // The two take turns, so a slow spell of the machine touches both.
    for (int i = 0; i < 7; ++i) {
        findTimes.push_back(runFind());
        searchTimes.push_back(runSearch());
    }
    const double f = median(findTimes);
    const double s = median(searchTimes);
    // The 50 top folders are added to the 5,000 below them, which makes 5,050.
    std::printf("tree: %d folders, %d files; search found %lld\n", kTopFolders * kSubFolders + kTopFolders,
        kTopFolders * kSubFolders * kFilesPerFolder, static_cast<long long>(found));
    // Above 1 the search is slower than find: 110 ms against 100 ms gives 1.10. The target is only
    // printed and does not change the exit code.
    std::printf(
        "find: %.1f ms  search: %.1f ms  ratio search/find: %.2f (target at most 1.20)\n", f, s, s / f);
    return 0;
}
