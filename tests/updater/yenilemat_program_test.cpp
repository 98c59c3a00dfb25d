#include "common/ftp/versions.h"
#include "tests/support/printers.h"
#include "tests/updater/update_fixture.h"
#include "updater/bell_process.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// The real updater, copied into the program folder of a world, with the world's servers in its settings.
struct InstalledUpdater
{
    UpdateWorld& world;
    QTemporaryDir home;

    explicit InstalledUpdater(UpdateWorld& w, const QString& schoolFolder = "ataturk-lisesi")
        : world(w)
    {
        const QString updater = world.programFile("yenilemat");
        QFile::copy(YENILEMAT_BINARY, updater);
        const UpdateSetup setup = world.setup(schoolFolder);
        const QString key = world.signer.publicKeyText.trimmed().split('\n').last();
        QDir().mkpath(home.filePath("config/Tanvolet"));
        writeFile(home.filePath("config/Tanvolet/Tanvolet.ini"),
            QString("[Sunucular]\nSifresizFtpIzni=1\nFtpSunucu=127.0.0.1\nFtpPort=%1\nWebAdresi=%"
                    "2\nSurumSorgusu=%3\nGenelSite=%4\n"
                    "OkulKlasoru=%5\nImzaAnahtari=%6\n")
                .arg(setup.servers.ftpPort)
                .arg(setup.servers.webBase, setup.servers.releaseQuery, setup.servers.publicSite,
                    schoolFolder, key)
                .toUtf8());
    }

    // Starts the updater under a private X server, carries the steps out through the accessibility tree and
    // returns the driver's exit code. stopAt: the step at which the updater kills itself.
    // relativeData: the data folder given as a path relative to the driver's working folder.
    int drive(const QJsonArray& steps, const QString& stopAt = {}, QString* errors = nullptr,
        bool relativeData = false) const
    {
        QProcess driver;
        const QFileInfo data(world.data.path());
        if (relativeData)
            driver.setWorkingDirectory(data.absolutePath());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("DRIVE_APP", "yenilemat");
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
        if (!stopAt.isEmpty())
            env.insert("YENILEMAT_DURDUR", stopAt);
        driver.setProcessEnvironment(env);
        driver.start("dbus-run-session",
            { "--", "/usr/bin/python3", WINDOW_DRIVER, world.programFile("yenilemat"),
                relativeData ? data.fileName() : world.data.path(),
                QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact)) });
        if (!driver.waitForFinished(180000)) {
            driver.kill();
            driver.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = QString::fromUtf8(driver.readAllStandardError());
        return driver.exitCode();
    }
};

// Whether the program in the folder starts (the stand-in notes its version beside itself).
QString startsAs(const UpdateWorld& world)
{
    QFile::remove(world.program.filePath("baslatildi"));
    QProcess program;
    program.start(world.programFile(), {});
    if (!program.waitForFinished(10000) || program.exitCode() != 0)
        return "does not start";
    return QString::fromUtf8(readFile(world.program.filePath("baslatildi"))).trimmed();
}

// The updater's own log of today, beside the bell program's in the data folder.
QString updaterLog(const UpdateWorld& world)
{
    return QString::fromUtf8(
        readFile(QDir(world.data.path())
                     .filePath("logs/yenilemat/" + QDate::currentDate().toString("yyyy-MM-dd") + ".log")));
}

const QJsonArray kUpdate { QJsonArray { "press", "Güncellemeye Başla" }, QJsonArray { "ends", 120 } };

} // namespace

TEST(Yenilemat, UpdatesThroughItsWindowAndStartsTheNewProgram)
{
    UpdateWorld world;
    ASSERT_TRUE(world.keysMade);
    world.announce("9.1.0.5");
    ASSERT_TRUE(world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")) }));
    InstalledUpdater updater(world);
    QString errors;
    // Started on a data folder given relative to where it was started: the new program gets it whole.
    ASSERT_EQ(updater.drive(kUpdate, {}, &errors, true), 0) << errors.toStdString();
    // The new program was started by the updater (it notes its version when it starts).
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(world.program.filePath("baslatildi")); }, 10000));
    EXPECT_EQ(readFile(world.program.filePath("baslatildi")).trimmed(), "9.1.0.5");
    EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.5");
    const QString log = updaterLog(world);
    EXPECT_TRUE(log.contains("Sunucuya bağlanılıyor.")) << log.toStdString();
    EXPECT_TRUE(log.contains("installed version 9.1.0.5")) << log.toStdString();
    EXPECT_TRUE(log.contains("new program started (holds its data folder)")) << log.toStdString();
    EXPECT_FALSE(log.contains("tol258")); // never the account's password
    EXPECT_EQ(QDir(world.ftp.path("morva/Veritabanlari/okullar/ataturk-lisesi/tanvolet"))
                  .entryList(QDir::Files)
                  .size(),
        1);
    // The updater carries its own version mark.
    EXPECT_EQ(fileVersion(world.programFile("yenilemat")), TANVOLET_FILE_VERSION);
}

TEST(Yenilemat, KilledAtAnyStepTheProgramStillStartsAndTheNextRunFinishes)
{
    // A big incompressible file makes the download last long enough to be cut in its middle.
    QTemporaryDir scratch;
    QByteArray noise(3 * 1024 * 1024, '\0');
    QRandomGenerator random(20261214);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    writeFile(scratch.filePath("veri.bin"), noise);
    const struct
    {
        const char* step;
        const char* startsAs; // the program the folder holds after the kill
        bool guarded; // from the switch on, a guard starts the bell program again after the kill
    } kills[] = { { "yedek", "9.1.0.2", false }, { "indiriliyor", "9.1.0.2", false },
        { "indirildi", "9.1.0.2", false }, { "acildi", "9.1.0.2", false }, { "tasiniyor", "9.1.0.2", true },
        { "baslatma", "9.1.0.5", true } };
    for (const auto& kill : kills) {
        SCOPED_TRACE(kill.step);
        UpdateWorld world;
        ASSERT_TRUE(world.keysMade);
        world.announce("9.1.0.5");
        ASSERT_TRUE(world.publish("9.1.0.5",
            { "kapamat=#!/bin/sh\n", "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")),
                "veri.bin:=" + scratch.filePath("veri.bin") }));
        InstalledUpdater updater(world, "");
        QString errors;
        ASSERT_EQ(
            updater.drive({ QJsonArray { "press", "Güncellemeye Başla" }, QJsonArray { "ends", 120, -9 } },
                kill.step, &errors),
            0)
            << errors.toStdString();
        if (kill.guarded) {
            // The school is not left without bells: the guard started what the folder holds.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QFileInfo::exists(world.program.filePath("baslatildi")); }, 15000));
            EXPECT_EQ(readFile(world.program.filePath("baslatildi")).trimmed(), kill.startsAs);
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return updaterLog(world).contains(
                        "guard: the updater ended without a bell program running");
                },
                10000))
                << updaterLog(world).toStdString();
            QTest::qWait(3500); // the started stand-in lets its folder go
        } else {
            QTest::qWait(500);
            EXPECT_FALSE(QFileInfo::exists(world.program.filePath("baslatildi")));
        }
        const QString version = startsAs(world);
        EXPECT_EQ(version, kill.startsAs);
        // Once the program is new, the whole release is in place.
        if (version == "9.1.0.5") {
            EXPECT_EQ(readFile(world.programFile("veri.bin")), noise);
        }

        if (version == "9.1.0.5") {
            // Killed after the move: the next run finds the release installed.
            EXPECT_EQ(updater.drive(
                          { QJsonArray { "press", "Güncellemeye Başla" },
                              QJsonArray { "dialog",
                                  "Yüklemeye çalıştığınız programın şu anda son versiyonuna sahipsiniz.\r\n"
                                  "Değişiklikleri takip etmek için lütfen daha sonra tekrar deneyiniz.",
                                  "Tamam" } },
                          {}, &errors),
                0)
                << errors.toStdString();
        } else {
            ASSERT_EQ(updater.drive(kUpdate, {}, &errors), 0) << errors.toStdString();
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QFileInfo::exists(world.program.filePath("baslatildi")); }, 10000));
        }
        EXPECT_EQ(startsAs(world), "9.1.0.5");
        EXPECT_EQ(readFile(world.programFile("veri.bin")), noise);
        const QStringList left
            = QDir(world.program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        EXPECT_EQ(left.filter(".kurulum").size() + left.filter("exetemp").size(), 0)
            << left.join(' ').toStdString();
    }
}

// Killed right after switching in a release whose program never comes up: the guard finds no bell program,
// the one it starts does not come up either, and it puts the backup back and starts that.
TEST(Yenilemat, KilledAfterSwitchingInAProgramThatHangsTheGuardPutsTheBackupBack)
{
    UpdateWorld world;
    ASSERT_TRUE(world.keysMade);
    world.announce("9.1.0.5");
    ASSERT_TRUE(
        world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5", "hang")) }));
    InstalledUpdater updater(world, "");
    QString errors;
    ASSERT_EQ(updater.drive({ QJsonArray { "press", "Güncellemeye Başla" }, QJsonArray { "ends", 120, -9 } },
                  "baslatma", &errors),
        0)
        << errors.toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(world.program.filePath("baslatildi")); }, 60000));
    EXPECT_EQ(readFile(world.program.filePath("baslatildi")).trimmed(), "9.1.0.2");
    EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.2");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return updaterLog(world).contains("was put back and started"); }, 10000))
        << updaterLog(world).toStdString();
    EXPECT_TRUE(updaterLog(world).contains("did not take its data folder within 30 s"))
        << updaterLog(world).toStdString();
}

// A run that installs nothing starts the bell program again on its folder, unless it still runs there.
TEST(Yenilemat, AnEndWithoutAnInstallationStartsTheBellProgramOnlyWhenItDoesNotRun)
{
    for (const bool running : { false, true }) {
        SCOPED_TRACE(running ? "a bell program runs" : "none runs");
        UpdateWorld world;
        ASSERT_TRUE(world.keysMade);
        world.announce("9.1.0.2");
        InstalledUpdater updater(world);
        QProcess holder; // a bell program's hold on its folder
        if (running) {
            holder.start("flock", { QDir(world.data.path()).filePath("tanvolet.lock"), "sleep", "300" });
            ASSERT_TRUE(holder.waitForStarted());
            QTest::qWait(300);
        }
        const QJsonArray steps { QJsonArray { "press", "Güncellemeye Başla" },
            QJsonArray { "dialog",
                "Yüklemeye çalıştığınız programın şu anda son versiyonuna sahipsiniz.\r\n"
                "Değişiklikleri takip etmek için lütfen daha sonra tekrar deneyiniz.",
                "Tamam" },
            QJsonArray { "press", "Çıkış" }, QJsonArray { "ends", 60 } };
        QString errors;
        ASSERT_EQ(updater.drive(steps, {}, &errors), 0) << errors.toStdString();
        if (running) {
            QTest::qWait(1000);
            EXPECT_FALSE(QFileInfo::exists(world.program.filePath("baslatildi")));
            holder.kill();
            holder.waitForFinished();
        } else {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return QFileInfo::exists(world.program.filePath("baslatildi")); }, 10000));
            EXPECT_EQ(readFile(world.program.filePath("baslatildi")).trimmed(), "9.1.0.2");
        }
        const QString log = updaterLog(world);
        EXPECT_TRUE(
            log.contains("message: Yüklemeye çalıştığınız programın şu anda son versiyonuna sahipsiniz."))
            << log.toStdString();
        EXPECT_TRUE(log.contains("\tended")) << log.toStdString();
    }
}

// The real bell program rings on while the updater asks, fetches and checks; it is ended through its unload
// only for the switch, and the new program is started on its folder.
TEST(Yenilemat, TheRunningBellProgramIsEndedThroughItsUnloadForTheSwitchAndTheNewOneStarts)
{
    UpdateWorld world;
    ASSERT_TRUE(world.keysMade);
    QFile::remove(world.programFile());
    ASSERT_TRUE(QFile::copy(TANVOLET_BINARY, world.programFile()));
    QFile::remove(world.data.filePath("M7D7MUZIK.db")); // the real program writes its own
    world.announce("99.0.0.1");
    ASSERT_TRUE(world.publish("99.0.0.1", { "tanvolet=" + QString::fromUtf8(fakeProgram("99.0.0.1")) }));
    InstalledUpdater updater(world);

    QProcess bell;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", updater.home.path());
    env.insert("XDG_CONFIG_HOME", updater.home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", updater.home.path());
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    QProcess create;
    create.setProcessEnvironment(env);
    create.start(world.programFile(), { "--data-dir", world.data.path(), "--create-database" });
    ASSERT_TRUE(create.waitForFinished(60000) && create.exitCode() == 0);
    bell.setProcessEnvironment(env);
    bell.setReadChannel(QProcess::StandardError);
    bell.start(world.programFile(), { "--data-dir", world.data.path() });
    ASSERT_TRUE(bell.waitForStarted(10000));
    QString bellLog;
    QElapsedTimer waited;
    waited.start();
    while (!bellLog.contains("started:") && waited.elapsed() < 30000 && bell.state() == QProcess::Running) {
        bell.waitForReadyRead(1000);
        bellLog += QString::fromUtf8(bell.readAllStandardError());
    }
    ASSERT_TRUE(bellLog.contains("started:")) << bellLog.toStdString();

    QString errors;
    ASSERT_EQ(updater.drive(kUpdate, {}, &errors), 0) << errors.toStdString();
    ASSERT_TRUE(bell.waitForFinished(30000));
    bellLog += QString::fromUtf8(bell.readAllStandardError());
    EXPECT_EQ(bell.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(bell.exitCode(), 0);
    EXPECT_TRUE(bellLog.contains("program ending: SIGTERM received")) << bellLog.toStdString();
    EXPECT_TRUE(bellLog.contains("program closing")) << bellLog.toStdString();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(world.program.filePath("baslatildi")); }, 10000));
    EXPECT_EQ(readFile(world.program.filePath("baslatildi")).trimmed(), "99.0.0.1");
    const QString log = updaterLog(world);
    EXPECT_TRUE(log.contains("the bell program was ended for the switch")) << log.toStdString();
    EXPECT_TRUE(log.contains("installed version 99.0.0.1")) << log.toStdString();
    // The database was sent while the bell program still ran.
    EXPECT_EQ(QDir(world.ftp.path("morva/Veritabanlari/okullar/ataturk-lisesi/tanvolet"))
                  .entryList(QDir::Files)
                  .size(),
        1);
}

TEST(Yenilemat, AFolderItCannotWriteIsLeftAsItIs)
{
    UpdateWorld world;
    ASSERT_TRUE(world.keysMade);
    world.announce("9.1.0.5");
    ASSERT_TRUE(world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")) }));
    InstalledUpdater updater(world);
    const QJsonArray steps { QJsonArray { "press", "Güncellemeye Başla" },
        QJsonArray { "dialog",
            QString("Programın klasörüne yazılamıyor: %1\nGüncelleme yapılmadı. Güncellemeyi, programı bu "
                    "klasöre "
                    "kuran kullanıcı olarak başlatınız.")
                .arg(world.program.path()),
            "Tamam" } };
    QString errors;
    if (::geteuid() != 0) {
        QFile::setPermissions(world.program.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(updater.drive(steps, {}, &errors), 0) << errors.toStdString();
        QFile::setPermissions(
            world.program.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    } else {
        // The superuser writes everywhere but on a read-only mount: the folder is made one in a private mount
        // namespace for the driver and the updater only.
        QProcess probe;
        probe.start("unshare", { "-m", "true" });
        if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
            GTEST_SKIP() << "no private mount namespace here";
        QProcess driver;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", updater.home.filePath("config"));
        env.insert("DRIVE_APP", "yenilemat");
        if (env.contains("ASAN_OPTIONS"))
            env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
        driver.setProcessEnvironment(env);
        driver.start("unshare",
            { "-m", "sh", "-c",
                "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"", "sh",
                world.program.path(), "dbus-run-session", "--", "/usr/bin/python3", WINDOW_DRIVER,
                world.programFile("yenilemat"), world.data.path(),
                QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact)) });
        ASSERT_TRUE(driver.waitForFinished(180000));
        EXPECT_EQ(driver.exitCode(), 0) << driver.readAllStandardError().toStdString();
    }
    EXPECT_EQ(QDir(world.program.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({ "tanvolet", "yenilemat" }));
    EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.2");
}

TEST(Yenilemat, WithoutTheProgramInItsFolderItSaysSoAndEnds)
{
    UpdateWorld world;
    InstalledUpdater updater(world);
    QFile::remove(world.programFile());
    QString errors;
    EXPECT_EQ(
        updater.drive({ QJsonArray { "dialog", "Uygulama bulunamadı", "Tamam" }, QJsonArray { "ends", 30 } },
            {}, &errors),
        0)
        << errors.toStdString();
}

// Only the folder's own bell program is ended; one that hangs past the wait is killed, so that it cannot end
// later on the signal with no one to start it again.
TEST(EndBellProgram, AnotherFilesProgramIsLeftRunningAndAHungOneIsKilled)
{
    QTemporaryDir folder;
    const QString program = folder.filePath("tanvolet");
    ASSERT_TRUE(QFile::copy(TANVOLET_BINARY, program));
    const QString data = folder.filePath("veri");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", folder.path());
    env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", folder.path());
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    QProcess create;
    create.setProcessEnvironment(env);
    create.start(program, { "--data-dir", data, "--create-database" });
    ASSERT_TRUE(create.waitForFinished(60000) && create.exitCode() == 0);
    QProcess bell;
    bell.setProcessEnvironment(env);
    bell.setReadChannel(QProcess::StandardError);
    bell.start(program, { "--data-dir", data });
    ASSERT_TRUE(bell.waitForStarted(10000));
    // Up and handling its signals (its start is logged once its window runs).
    QString started;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            started += QString::fromUtf8(bell.readAllStandardError());
            return started.contains("started:");
        },
        30000));
    ASSERT_TRUE(bellProgramRunsOn(data));

    EXPECT_EQ(endBellProgram(data, folder.filePath("baska/tanvolet"), 2000), BellProgramEnd::Elsewhere);
    EXPECT_EQ(bell.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(bell.processId()), SIGSTOP); // it hangs
    EXPECT_EQ(endBellProgram(data, program, 2000), BellProgramEnd::Killed);
    EXPECT_FALSE(bellProgramRunsOn(data));
    ASSERT_TRUE(bell.waitForFinished(10000));
    EXPECT_EQ(bell.exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(endBellProgram(data, program, 2000), BellProgramEnd::NotRunning);
}

// The guard waits for the bell program the updater was ending, which may still be switching its amplifier off
// when the updater dies; only then does it look whether a bell program runs, and start one when none does.
TEST(Guard, WaitsForTheEndingBellProgramThenStartsOne)
{
    QTemporaryDir folder;
    const QString program = folder.filePath("tanvolet");
    writeFile(program, fakeProgram("9.1.0.2"));
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    const QString data = folder.filePath("veri");
    QDir().mkpath(data);
    QProcess ending; // the bell program being ended: it holds its folder two seconds more
    ending.start("flock", { QDir(data).filePath("tanvolet.lock"), "sleep", "2" });
    ASSERT_TRUE(ending.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bellProgramRunsOn(data); }, 5000));
    QProcess updater; // killed a moment later
    updater.start("sleep", { "0.2" });
    ASSERT_TRUE(updater.waitForStarted());
    const QStringList lines = guardBellProgram(updater.processId(), ending.processId(), program, data, {});
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith(
        "guard: the updater ended without a bell program running: " + program + " started"))
        << lines[0].toStdString();
    EXPECT_EQ(readFile(folder.filePath("baslatildi")).trimmed(), "9.1.0.2");
}
