// yenilemat: replaces the bell program with the maker's newest signed release. Started by the bell program
// from the folder both live in; the bell program ends itself so that its files can be replaced. Whatever the
// run ends with, the school is not left without bells: the new program is started after an installation, the
// old one again after any other end.

#include "common/ftp/maker_servers.h"
#include "common/platform/clock.h"
#include "common/platform/data_paths.h"
#include "common/platform/event_log.h"
#include "common/platform/settings_store.h"
#include "common/platform/timer.h"
#include "common/platform/version_mark.h"
#include "updater/update_run.h"
#include "updater/update_windows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace tanvolet;

TANVOLET_VERSION_MARK;

namespace {

// Whether a bell program runs on the data folder: it holds its single-instance lock there as long as it runs.
bool bellProgramRunsOn(const QString& dataFolder)
{
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    const QString lock
        = QDir(canonical.isEmpty() ? dataFolder : canonical).filePath(QStringLiteral("tanvolet.lock"));
    const int fd = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// After a run that installed nothing, the bell program runs again on its folder: the one that ended itself to
// make way for the updater may still be switching its amplifier off, so its end is waited for a while.
void startBellProgramAgain(const UpdateSetup& setup)
{
    QElapsedTimer waited;
    waited.start();
    while (bellProgramRunsOn(setup.dataFolder)) {
        if (waited.elapsed() > 30000)
            return; // it runs: nothing to start
        QThread::msleep(200);
    }
    const QString program = QDir(setup.programFolder).filePath(bellProduct().executable);
    if (QFileInfo(program).isFile() && setup.startProgram)
        setup.startProgram(program);
}

} // namespace

int main(int argc, char** argv)
{
    QString dataDir;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--version")) {
            std::printf("yenilemat %s\n", TANVOLET_FILE_VERSION);
            return 0;
        }
        if (argument == QLatin1String("--data-dir") && i + 1 < argc) {
            dataDir = QString::fromLocal8Bit(argv[++i]);
        } else if (argument.startsWith(QLatin1String("--data-dir="))) {
            dataDir = argument.mid(11);
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("yenilemat"));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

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
    setup.startProgram = [dataDir, folder = setup.programFolder](const QString& program) {
        const QStringList arguments
            = dataDir.isEmpty() ? QStringList() : QStringList { QStringLiteral("--data-dir"), dataDir };
        return QProcess::startDetached(program, arguments, folder);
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
    if (!run.installedNew())
        startBellProgramAgain(setup);
    log.write(QStringLiteral("ended"));
    // At once: a transfer still running on its thread is simply dropped (an installation is safe to cut at
    // any point); no destructor waits for the network.
    std::fflush(nullptr);
    std::_Exit(code);
}
