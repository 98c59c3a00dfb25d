// yenilemat: replaces the bell program with the maker's newest signed release. Started by the bell program
// from the folder both live in, which rings on until the new files are switched in: only then is it ended,
// through its own unload (the amplifier off first). Whatever the run ends with, the school is not left
// without bells: the new program is started after an installation, the old one again when the new one dies at
// once (its backup put back) or after any other end, unless it still runs.

#include "common/ftp/maker_servers.h"
#include "common/platform/clock.h"
#include "common/platform/data_paths.h"
#include "common/platform/event_log.h"
#include "common/platform/settings_store.h"
#include "common/platform/timer.h"
#include "common/platform/version_mark.h"
#include "updater/bell_process.h"
#include "updater/update_run.h"
#include "updater/update_windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace tanvolet;

TANVOLET_VERSION_MARK;

namespace {

// How long a started bell program may take to come up and take its folder's lock (a second or two on a usual
// machine, more on an old one just after an update).
constexpr int kStartWatchMs = 30000;
// The bell program's unload waits for the amplifier's confirmation for up to 5 s after a SIGTERM.
constexpr int kBellEndWaitMs = 30000;
// A bell program asked to end that still holds its folder when the run is over is waited for this long.
constexpr int kSignalledEndWaitMs = 120000;

// After a run that installed nothing, the bell program runs again on its folder, unless it still runs (it is
// ended only for the switch itself). One that this run asked to end may still be ending: waited for.
void startBellProgramAgain(const UpdateSetup& setup, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    while (bellProgramRunsOn(setup.dataFolder)) {
        if (waited.elapsed() >= waitMs)
            return;
        QThread::msleep(200);
    }
    const QString program = QDir(setup.programFolder).filePath(bellProduct().executable);
    if (!QFileInfo(program).isFile() || !setup.startProgram)
        return;
    const ProgramStart start = setup.startProgram(program);
    if (setup.log)
        setup.log(QStringLiteral("bell program started again: %1 (%2)")
                      .arg(start.started() ? QStringLiteral("yes") : QStringLiteral("no"), start.detail));
}

} // namespace

int main(int argc, char** argv)
{
    QString dataDir;
    qint64 guarded = 0;
    qint64 endedBell = 0;
    QString guardProgram;
    QString guardBackup;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--version")) {
            std::printf("yenilemat %s\n", TANVOLET_FILE_VERSION);
            return 0;
        }
        // The guard's arguments, given by the updater itself.
        if (argument == QLatin1String("--guard") && i + 1 < argc) {
            guarded = QString::fromLocal8Bit(argv[++i]).toLongLong();
            continue;
        }
        if (argument == QLatin1String("--ended-bell") && i + 1 < argc) {
            endedBell = QString::fromLocal8Bit(argv[++i]).toLongLong();
            continue;
        }
        if (argument == QLatin1String("--bell-program") && i + 1 < argc) {
            guardProgram = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (argument == QLatin1String("--backup") && i + 1 < argc) {
            guardBackup = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (argument == QLatin1String("--data-dir") && i + 1 < argc) {
            dataDir = QString::fromLocal8Bit(argv[++i]);
        } else if (argument.startsWith(QLatin1String("--data-dir="))) {
            dataDir = argument.mid(11);
        }
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (guarded > 0) {
        // The guard of an installation (started by the updater itself right before it ends the bell program):
        // should the updater be killed from then on, the school gets its bell program back.
        // Its own file may have been replaced by the time it starts: the program's path comes with it.
        QCoreApplication core(argc, argv);
        const QString data = resolveDataFolder(dataDir, env);
        SystemClock clock;
        EventLog log(QDir(data).filePath(QStringLiteral("logs/yenilemat")), clock, false);
        for (const QString& line : guardBellProgram(guarded, endedBell, guardProgram, data, guardBackup))
            log.write(line);
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yenilemat"));

    UpdateSetup setup;
    setup.programFolder = QCoreApplication::applicationDirPath();
    setup.dataFolder = resolveDataFolder(dataDir, env);
    const IniSettingsStore settings(IniSettingsStore::defaultFolder());
    setup.servers = MakerServers::load(settings);
    // Beside the bell program's event log: the updater's steps and messages, never the account.
    SystemClock clock;
    EventLog log(QDir(setup.dataFolder).filePath(QStringLiteral("logs/yenilemat")), clock, false);
    setup.log = [&log](const QString& line) { log.write(line); };
    log.write(QStringLiteral("started: program folder %1, data folder %2")
                  .arg(setup.programFolder, setup.dataFolder));
    // The data folder as resolved here, whole: a relative one would be read from the program's folder.
    setup.startProgram = [folder = setup.programFolder, data = setup.dataFolder](const QString& program) {
        return startAndWatch(program, { QStringLiteral("--data-dir"), data }, folder, data, kStartWatchMs);
    };
    setup.startGuard = [folder = setup.programFolder, data = setup.dataFolder](const QString& backup) {
        startDetachedQuietly(QCoreApplication::applicationFilePath(),
            { QStringLiteral("--guard"), QString::number(QCoreApplication::applicationPid()),
                QStringLiteral("--ended-bell"), QString::number(bellProgramHolder(data)),
                QStringLiteral("--bell-program"), QDir(folder).filePath(bellProduct().executable),
                QStringLiteral("--backup"), backup, QStringLiteral("--data-dir"), data },
            folder);
    };
    setup.endBellProgram = [data = setup.dataFolder, folder = setup.programFolder] {
        return endBellProgram(data, QDir(folder).filePath(bellProduct().executable), kBellEndWaitMs);
    };
    // For the tests that end the updater at each of its steps: a kill, as a power cut would.
    const QByteArray stopAt = qgetenv("YENILEMAT_DURDUR");
    if (!stopAt.isEmpty()) {
        setup.checkpoint = [stopAt](const char* step) {
            if (stopAt == step)
                std::raise(SIGKILL);
        };
    }

    QtTimerFactory timers;
    frmVersiyonYenileme window;
    UpdateRun run(setup, window, timers);
    if (!window.attach(run))
        return 0;
    QObject::connect(&run, &UpdateRun::finished, &app, &QApplication::quit);
    QObject::connect(&window, &frmVersiyonYenileme::exitRequested, &app, &QApplication::quit);
    window.showPair();
    const int code = app.exec();
    if (!run.installedNew() && !run.startedBellProgram())
        startBellProgramAgain(setup, run.signalledBellProgram() ? kSignalledEndWaitMs : 0);
    log.write(QStringLiteral("ended"));
    // At once: a transfer still running on its thread is simply dropped (an installation is safe to cut at
    // any point); no destructor waits for the network.
    std::fflush(nullptr);
    std::_Exit(code);
}
