#include "bell/startup/application.h"

#include "bell/amplifier/hid_backend.h"
#include "bell/amplifier/serial_relay_link.h"
#include "bell/amplifier/usb_relay_link.h"
#include "bell/audio/embedded_resources.h"
#include "bell/audio/gst_player.h"
#include "bell/audio/master_volume.h"
#include "bell/startup/command_line.h"
#include "bell/startup/frm_liste.h"
#include "bell/startup/process_start.h"
#include "bell/startup/program_icon.h"
#include "bell/startup/single_instance.h"
#include "bell/startup/termination_signals.h"
#include "bell/store/database.h"
#include "bell/store/delivered_database.h"
#include "bell/store/institution.h"
#include "bell/windows/frm_mesaj.h"
#include "bell/windows/widget_message_service.h"
#include "common/platform/change_watch.h"
#include "common/platform/clock.h"
#include "common/platform/data_paths.h"
#include "common/platform/event_log.h"
#include "common/platform/process_table.h"
#include "common/platform/settings_store.h"
#include "common/platform/sleep_inhibitor.h"
#include "common/platform/timer.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QProcessEnvironment>
#include <QSystemTrayIcon>
#include <QTranslator>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace tanvolet {

namespace {

bool hasVisibleScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int failStart(const QString& text)
{
    printError(text);
    if (hasVisibleScreen()) {
        frmMesaj window;
        window.Mesaj(text, 16, QStringLiteral("Hata"));
    }
    return 1;
}

// Makes the folder and writes the delivered bells and database into it when they are missing. Empty when
// the folder holds a database afterwards; else what went wrong, in Turkish. created: whether a new
// database was written. The database names the bells by their place under finalFolder (default: folder).
QString writeDeliveredData(const QString& folder, bool* created, const QString& finalFolder = {})
{
    if (!QDir().mkpath(folder))
        return QStringLiteral("Veri klasörü oluşturulamadı: %1").arg(folder);
    if (const QString problem = checkDataFolder(folder); !problem.isEmpty())
        return problem;
    const QString path = QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
    QStringList bells = EmbeddedResources(folder).writeDefaultBells();
    if (!finalFolder.isEmpty()) {
        for (QString& bell : bells) {
            if (!bell.isEmpty())
                bell = QDir(finalFolder).filePath(QDir(folder).relativeFilePath(bell));
        }
    }
    QString error;
    switch (createDeliveredDatabase(path, { bells.value(0), bells.value(1), bells.value(2) }, &error)) {
    case CreateResult::Created:
        *created = true;
        return {};
    case CreateResult::AlreadyExists:
        *created = false;
        return {};
    case CreateResult::Failed:
        break;
    }
    return error;
}

// The user's first start fills a private folder beside the default one and gives it its name with one
// rename: a start killed midway leaves no folder without a database (which would stop every later start),
// and of two first starts at once (the session's start and a menu click) the later one finds a whole folder.
QString makeDefaultDataFolder(const QString& folder, bool* created)
{
    const QFileInfo target(folder);
    const QString failed = QStringLiteral("Veri klasörü oluşturulamadı: %1").arg(folder);
    // Named after the process that fills it; one whose process is gone was left by a killed start.
    const QDir parent(target.absolutePath());
    const QString prefix = QStringLiteral(".%1-yeni-").arg(target.fileName());
    for (const QString& name : parent.entryList({ prefix + u'*' }, QDir::Dirs | QDir::Hidden)) {
        bool isNumber = false;
        const int pid = name.mid(prefix.size()).toInt(&isNumber);
        if (isNumber && (pid == ::getpid() || (::kill(pid, 0) != 0 && errno == ESRCH)))
            QDir(parent.filePath(name)).removeRecursively();
    }
    QDir building(parent.filePath(prefix + QString::number(::getpid())));
    if (!QDir().mkpath(building.path()))
        return failed;
    if (const QString problem = writeDeliveredData(building.path(), created, folder); !problem.isEmpty()) {
        building.removeRecursively();
        return problem;
    }
    const QByteArray from = QFile::encodeName(building.path());
    const QByteArray to = QFile::encodeName(folder);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    const int renameError = errno;
    building.removeRecursively();
    // Another start was quicker: its folder came whole. (Anything else there is judged by the folder check.)
    if (renameError == EEXIST) {
        *created = false;
        return {};
    }
    return failed;
}

} // namespace

int runCreateDatabase(const CommandLine& line)
{
    const QString folder = resolveDataFolder(line.dataDir, QProcessEnvironment::systemEnvironment());
    bool created = false;
    if (const QString problem = writeDeliveredData(folder, &created); !problem.isEmpty()) {
        printError(problem);
        return 1;
    }
    const QString path = QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName));
    std::printf("%s\n",
        qPrintable((created ? QStringLiteral("Veritabanı oluşturuldu: %1")
                            : QStringLiteral("Veritabanı zaten var, değiştirilmedi: %1"))
                       .arg(path)));
    return 0;
}

int runBellProgram(const CommandLine& line)
{
    QApplication::setApplicationName(QStringLiteral("Tanvolet"));
    QApplication::setWindowIcon(programIcon());
    QApplication::setQuitOnLastWindowClosed(false);

    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale(QLocale::Turkish), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTranslations);

    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString folder = resolveDataFolder(line.dataDir, env);
    // The user's first start: the default folder does not exist yet, so the delivered database is written
    // into it. A folder that was named (--data-dir, TANVOLET_HOME) and is missing, or a folder that lost its
    // database, is never filled silently: a wrong path or a lost timetable must be noticed.
    bool firstStart = false;
    if (line.dataDir.isEmpty() && env.value(QStringLiteral("TANVOLET_HOME")).isEmpty()
        && !QFileInfo::exists(folder)) {
        if (const QString problem = makeDefaultDataFolder(folder, &firstStart); !problem.isEmpty())
            return failStart(problem);
    }
    if (const QString problem = checkDataFolder(folder); !problem.isEmpty())
        return failStart(problem);

    SystemClock clock;
    EventLog log(QDir(folder).filePath(QString::fromLatin1(kLogFolderName)), clock, true);
    if (firstStart)
        log.write(QStringLiteral("first start of this user: the delivered database was written into %1")
                      .arg(folder));

    SingleInstance instance(folder);
    if (line.allowPrevInstance) {
        instance.acquireWhenFree();
        if (!instance.holdsLock())
            log.write(QStringLiteral("another bell program runs on this data folder; started beside it"));
    } else {
        switch (instance.claim()) {
        case SingleInstance::Claim::Acquired:
            break;
        case SingleInstance::Claim::RunningAsked:
            // The running program shows its window; this start ends silently.
            return 0;
        case SingleInstance::Claim::Unreachable:
            log.write(
                QStringLiteral("start stopped: the lock is held and the running program does not answer"));
            return failStart(QStringLiteral("Bu veri klasöründe başka bir zil programı çalışıyor, ancak ona "
                                            "ulaşılamadı:\n%1\n\nÇalışan programı kapatıp yeniden deneyin.")
                                 .arg(folder));
        }
    }
    if (instance.holdsLock() && !instance.previousHolder().isEmpty())
        log.write(QStringLiteral("lock left by an earlier run taken over (%1)")
                      .arg(QString::fromUtf8(instance.previousHolder())));

    Database db(QDir(folder).filePath(QString::fromLatin1(kDatabaseFileName)));
    QString error;
    if (!prepareDatabase(db, folder, log, &error)) {
        log.write(QStringLiteral("start stopped: %1").arg(QString(error).replace(u'\n', u' ')));
        return failStart(error);
    }
    EmbeddedResources resources(folder);
    writeStartFiles(resources, log);
    if (!ensureInstitutionRows(db))
        log.write(QStringLiteral("institution rows not written: %1").arg(db.lastError()));

    IniSettingsStore settings(IniSettingsStore::defaultFolder());
    ProcProcessTable processes;
    WidgetMessageService messages(resources, nullptr);
    QtTimerFactory timers;
    GstPlayer player;
    if (!player.setUpError().isEmpty())
        log.write(QStringLiteral("player not ready: %1").arg(player.setUpError()));
    log.write(QStringLiteral("audio sink: %1").arg(player.sinkDescription()));
    const bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
    SerialRelayLink serialLink(settings, log);
    const std::unique_ptr<HidBackend> hid = makeHidapiBackend();
    UsbRelayLink usbLink(*hid, log);
    const std::unique_ptr<MasterVolume> masterVolume = createMasterVolume();
    log.write(QStringLiteral("master volume: %1").arg(masterVolume->backendName()));
    // Velumo's values are answered when their file changes, not by reading it every second.
    FileChangeWatch settingsWatch(settings.filePath(QStringLiteral("Tanvolet")));
    if (!settingsWatch.isWatching())
        log.write(QStringLiteral("settings folder not watched: %1; Velumo's values are read once a minute")
                      .arg(IniSettingsStore::defaultFolder()));
    frmListe window({ .db = db,
                        .settings = settings,
                        .processes = processes,
                        .log = log,
                        .clock = clock,
                        .messages = messages,
                        .resources = resources,
                        .timers = timers,
                        .player = player,
                        .serialLink = serialLink,
                        .usbLink = usbLink,
                        .masterVolume = masterVolume.get(),
                        .settingsWatch = &settingsWatch },
        trayAvailable);
    // exit, not quit: Qt's quit first asks every window to close, and a question still waiting for its answer
    // refuses, so a logout during a question would leave the program running. The open question's loop ends
    // with it and answers nothing.
    QObject::connect(
        &window, &frmListe::programEnding, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    QObject::connect(&instance, &SingleInstance::showRequested, &window, [&log, &window] {
        log.write(QStringLiteral("a second start asked for the window"));
        window.showFromOutside();
    });

    // A logout, a shutdown or a service stop ends the program through its unload: the amplifier goes off.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &window,
        [&window](int signalNumber) { window.endOnSignal(TerminationSignals::name(signalNumber)); });

    window.Form_Load();
    // The program lives in the tray; without a tray area it starts minimised so that it can be reached.
    if (!trayAvailable)
        window.showMinimized();
    // The computer stays awake while the bells are due to ring (given back at the end, nothing permanent).
    SleepInhibitor keepAwake(log);
    keepAwake.take();
    log.write(QStringLiteral("started: data folder %1, tray %2").arg(folder, trayAvailable ? "yes" : "no"));
    const int code = QApplication::exec();
    keepAwake.release();
    instance.stopListening();
    return code;
}

} // namespace tanvolet
