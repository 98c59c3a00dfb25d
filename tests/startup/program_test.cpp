#include "tests/support/files.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/printers.h"
#include "tests/support/private_system_bus.h"
#include "tests/support/serial_board.h"
#include "tests/support/test_database.h"
#include "tests/support/workbook.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/file.h>

using namespace tanvolet::test;

namespace {

QProcessEnvironment programEnvironment(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("XDG_DATA_HOME", home + "/share");
    env.insert("XDG_RUNTIME_DIR", home);
    env.remove("TANVOLET_HOME");
    // Never the machine's buses: the clock's synchronisation, a power-off, the sleep lock and the screen
    // saver are asked of nothing there.
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    // The maker's servers where nothing answers: a start never leaves the machine.
    const QString servers = home + "/config/Tanvolet/Tanvolet.ini";
    if (!QFileInfo::exists(servers)) {
        QDir().mkpath(home + "/config/Tanvolet");
        QFile file(servers);
        if (file.open(QIODevice::WriteOnly))
            file.write("[Sunucular]\nFtpSunucu=127.0.0.1\nFtpPort=1\nWebAdresi=http://127.0.0.1:1/\n"
                       "GenelSite=http://127.0.0.1:1/\n");
    }
    return env;
}

struct ProgramRun
{
    int exitCode;
    QString out;
    QString err;
};

ProgramRun runToEnd(const QStringList& arguments, const QString& home, const QString& tmpdir = {})
{
    QProcess process;
    QProcessEnvironment env = programEnvironment(home);
    if (!tmpdir.isEmpty())
        env.insert("TMPDIR", tmpdir);
    process.setProcessEnvironment(env);
    process.start(TANVOLET_BINARY, arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return { -1, {}, "did not end" };
    }
    return { process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
        QString::fromUtf8(process.readAllStandardError()) };
}

// Statements that make 'Ana Düzen' the main profile and give it every row of the delivered database, as a
// first start would.
QString mainProfileOwnsEveryRow()
{
    QString sql = "INSERT INTO TABLEDUZEN VALUES ('Ana Düzen', '01.01.2000', '01.01.2100', 'Geçerli');";
    for (const char* table :
        { "TABLEANONS", "TABLEAYARLAR", "TABLELISTEARA", "TABLELISTEDERS", "TABLESAATPZT", "TABLESAATSALI",
            "TABLESAATCRS", "TABLESAATPRS", "TABLESAATCUMA", "TABLESAATCTESI", "TABLESAATPAZAR" })
        sql += QString("UPDATE %1 SET DUZEN = 'Ana Düzen';").arg(table);
    return sql;
}

// text as a JSON string, quotes included, for a step of the window driver.
QString jsonString(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray { text }).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// Runs the program on data under a private X server and carries the steps out in its window through the
// accessibility tree (tests/support/drive_window.py).
ProgramRun driveWindow(const QString& data, const QString& steps, const QString& home)
{
    QProcess driver;
    QProcessEnvironment env = programEnvironment(home);
    // The X keyboard library hands strndup names that end at their length, not at a zero byte: legal, but
    // the sanitizer's strict string check takes it for an overflow.
    if (env.contains("ASAN_OPTIONS"))
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + ":intercept_strndup=0");
    driver.setProcessEnvironment(env);
    driver.start(
        "dbus-run-session", { "--", "/usr/bin/python3", WINDOW_DRIVER, TANVOLET_BINARY, data, steps });
    if (!driver.waitForFinished(120000)) {
        driver.kill();
        driver.waitForFinished();
        return { -1, {}, "the window driver did not end" };
    }
    return { driver.exitCode(), QString::fromUtf8(driver.readAllStandardOutput()),
        QString::fromUtf8(driver.readAllStandardError()) };
}

} // namespace

TEST(Program, CreatesTheDatabaseStartsRunsOnceAndASecondStartEndsAtOnce)
{
    QTemporaryDir home;
    const QString data = home.filePath("veri klasörü");
    const ProgramRun create = runToEnd({ "--data-dir", data, "--create-database" }, home.path());
    ASSERT_EQ(create.exitCode, 0) << create.err.toStdString();
    EXPECT_TRUE(create.out.contains("Veritabanı oluşturuldu"));
    const QString db = QDir(data).filePath("M7D7MUZIK.db");
    EXPECT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);

    QProcess first;
    first.setProcessEnvironment(programEnvironment(home.path()));
    first.start(TANVOLET_BINARY, { "--data-dir", data });
    first.setReadChannel(QProcess::StandardError);
    ASSERT_TRUE(first.waitForStarted(10000));
    QString log;
    QElapsedTimer waited;
    waited.start();
    while (!log.contains("started:") && waited.elapsed() < 30000 && first.state() == QProcess::Running) {
        first.waitForReadyRead(1000);
        log += QString::fromUtf8(first.readAllStandardError());
    }
    ASSERT_TRUE(log.contains("started:")) << log.toStdString();

    EXPECT_EQ(
        queryRows(db, "SELECT * FROM TABLEDUZEN"), QStringList { "Ana Düzen|01.01.2000|01.01.2100|Geçerli" });
    EXPECT_EQ(queryRows(db, "SELECT OKULADI FROM TABLEOKUL UNION ALL SELECT OKULADI FROM TABLEGENEL"),
        (QStringList { "OKUL ADI BELİRTİLMEMİŞ", "OKUL ADI BELİRTİLMEMİŞ" }));
    EXPECT_EQ(queryRows(db, "SELECT DISTINCT DUZEN FROM TABLESAATCUMA"), QStringList { "Ana Düzen" });
    for (const char* file : { "test.wav", "test.mp3", "yedek/M7D7MUZIK.db", "Ziller/OgretmenZili.wav" })
        EXPECT_TRUE(QFile::exists(QDir(data).filePath(file))) << file;

    QElapsedTimer second;
    second.start();
    const ProgramRun again = runToEnd({ "--data-dir", data }, home.path());
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_TRUE(again.err.isEmpty()) << again.err.toStdString();
    EXPECT_TRUE(again.out.isEmpty());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    first.waitForFinished(10000);
}

// Whoever read its standard error went away (a pipe into a program that ended): the bell program runs on, and
// a SIGTERM still ends it through its unload; a write to the closed pipe must not kill it first.
TEST(Program, AReaderOfItsStandardErrorThatGoesAwayDoesNotEndIt)
{
    QTemporaryDir home;
    const QString data = home.filePath("veri");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    QProcess pipeline;
    pipeline.setProcessEnvironment(programEnvironment(home.path()));
    pipeline.start(
        "sh", { "-c", "\"$0\" --data-dir \"$1\" 2>&1 | head -c 10 > /dev/null", TANVOLET_BINARY, data });
    ASSERT_TRUE(pipeline.waitForStarted(10000));
    const QString lock = QDir(data).filePath("tanvolet.lock");
    qint64 pid = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            pid = readFile(lock).split(' ').value(0).toLongLong();
            return pid > 0;
        },
        30000));
    QTest::qWait(1000); // the reader has gone; the program has written more since
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    ASSERT_TRUE(pipeline.waitForFinished(20000));
    QString today;
    for (const QString& name : QDir(QDir(data).filePath("logs")).entryList({ "*.log" }, QDir::Files))
        today += QString::fromUtf8(readFile(QDir(data).filePath("logs/" + name)));
    EXPECT_TRUE(today.contains("program ending: SIGTERM received")) << today.toStdString();
    EXPECT_TRUE(today.contains("program closing")) << today.toStdString();
}

TEST(Program, StartStopsWithATurkishMessageWhenTheDatabaseIsMissingOrDamaged)
{
    QTemporaryDir home;
    const QString data = home.filePath("veri");
    QDir().mkpath(data);
    ProgramRun missing = runToEnd({ "--data-dir", data }, home.path());
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.err.contains("Veritabanı dosyası bulunamadı")) << missing.err.toStdString();
    EXPECT_FALSE(QFile::exists(QDir(data).filePath("M7D7MUZIK.db")));

    QFile damaged(QDir(data).filePath("M7D7MUZIK.db"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    ProgramRun broken = runToEnd({ "--data-dir", data }, home.path());
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_TRUE(broken.err.contains("Veritabanı dosyası bozuk")) << broken.err.toStdString();
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    EXPECT_EQ(damaged.readAll(), QByteArray(4096, 'x'));

    ProgramRun noFolder = runToEnd({ "--data-dir", home.filePath("yok") }, home.path());
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_TRUE(noFolder.err.contains("Veri klasörü bulunamadı")) << noFolder.err.toStdString();
    EXPECT_FALSE(QDir(home.filePath("yok")).exists());
}

TEST(Program, AnswersVersionHelpAndRejectsUnknownOptions)
{
    QTemporaryDir home;
    EXPECT_EQ(runToEnd({ "--version" }, home.path()).out, "tanvolet 1.0.0.0\n");
    EXPECT_TRUE(runToEnd({ "--help" }, home.path()).out.contains("--create-database"));
    const ProgramRun bad = runToEnd({ "--hepsi" }, home.path());
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.err.contains("Bilinmeyen seçenek: --hepsi"));
}

TEST(Program, SimulatesADayWithAProtectedBellAndPrintsItsEvents)
{
    QTemporaryDir home;
    const QString data = home.filePath("data");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    const ProgramRun protect = runToEnd({ "--protect", data + "/Ziller/OgretmenZili.wav" }, home.path());
    ASSERT_EQ(protect.exitCode, 0) << protect.err.toStdString();
    const QString hidden = protect.out.trimmed();
    ASSERT_TRUE(hidden.endsWith(".vb4"));

    ASSERT_TRUE(execSql(data + "/M7D7MUZIK.db",
        mainProfileOwnsEveryRow()
            + "UPDATE TABLESAATPZT SET OGRN1 = '08:40', BASLA1 = '08:42', BITIR1 = '09:20', SAATCHECK = "
              "'1110';"
              "UPDATE TABLEAYARLAR SET DERSBASLADI = 1, OGRTBASLADI = 1, OGRTSEVIYE = 4, OGRTBASLADIPATH = '"
            + hidden + "'"));

    const ProgramRun run = runToEnd(
        { "--data-dir", data, "--simulate", "--date", "2026-12-14", "--from", "08:30", "--to", "09:00" },
        home.path());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith("08:30:00\tsimulating 2026-12-14, profile 'Ana Düzen', 4 items"));
    QStringList events;
    for (const QString& line : lines) {
        const QString text = line.section('\t', 1);
        if (text.startsWith("item ") || text.startsWith("play ") || text == "stop")
            events.append(line.section('\t', 0, 0) + ' ' + text);
    }
    ASSERT_EQ(events.size(), 4) << run.out.toStdString();
    EXPECT_EQ(events[0], "08:40:00 item 2 08:40 Öğrenci Zili");
    EXPECT_EQ(events[1], "08:40:00 play " + data + "/Ziller/OgrenciZili.wav volume 70");
    EXPECT_EQ(events[2], "08:42:00 item 3 08:42 Öğretmen Zili");
    // The protected bell plays from its decoded copy in a private folder, at its own level.
    EXPECT_TRUE(events[3].startsWith("08:42:00 play "));
    EXPECT_TRUE(events[3].endsWith("/OgretmenZili.wav volume 40"));
    EXPECT_FALSE(events[3].contains(data));

    EXPECT_EQ(runToEnd({ "--data-dir", data, "--simulate", "--from", "10:00", "--to", "09:00" }, home.path())
                  .exitCode,
        2);
    EXPECT_EQ(runToEnd({ "--protect", data + "/yok.mp3" }, home.path()).exitCode, 1);
}

// The settings page of the running program, driven through its accessibility tree as a screen reader's user
// would: a new student bell picked in the file dialog (a folder and file name with quotes and Turkish
// letters), its level lowered and the teacher bell switched off, then "Ayarları Kaydet". The work list that a
// start builds and the rehearsed day follow at once.
TEST(Program, SettingsSavedInTheWindowShowInTheWorkListAndTheRehearsedDay)
{
    QTemporaryDir home;
    const QString data = home.filePath("data");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    ASSERT_TRUE(execSql(data + "/M7D7MUZIK.db",
        mainProfileOwnsEveryRow()
            + "UPDATE TABLESAATPZT SET OGRN1 = '08:40', BASLA1 = '08:42', BITIR1 = '09:20', SAATCHECK = "
              "'1110'"));
    const QString folder = data + "/Okul'un Sesleri";
    const QString bell = folder + "/Öğrenci'nin Zili.wav";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::copy(data + "/Ziller/OgrenciZili.wav", bell));
    const QStringList day = { "--data-dir", data, "--date", "2026-12-14" };
    const QString before = runToEnd(QStringList { "--print-worklist" } + day, home.path()).out;
    ASSERT_TRUE(before.contains("08:42\t\tÖğretmen Zili")) << before.toStdString();

    const QString steps = QString(R"([["press", "Öğrenci Zili Dosyası Seç"], ["file", %1],
        ["value", "Öğrenci Zili Seviyesi", 3], ["press", "Öğretmen Zili"], ["press", "Ayarları Kaydet"],
        ["dialog", "Ayarlar Kaydedildi.", "Tamam"]])")
                              .arg(jsonString(bell));
    const ProgramRun driven = driveWindow(data, steps, home.path());
    ASSERT_EQ(driven.exitCode, 0) << driven.err.toStdString();

    const QString after = runToEnd(QStringList { "--print-worklist" } + day, home.path()).out;
    EXPECT_FALSE(after.contains("Öğretmen Zili")) << after.toStdString();
    EXPECT_TRUE(after.contains("08:40\t\tÖğrenci Zili")) << after.toStdString();
    const ProgramRun rehearsal
        = runToEnd(QStringList { "--simulate", "--from", "08:30", "--to", "09:00" } + day, home.path());
    EXPECT_TRUE(rehearsal.out.contains("08:40:00\tplay " + bell + " volume 30"))
        << rehearsal.out.toStdString();
}

// A Monday typed into the timetable page of the running program (a mistyped time among the cells) and saved
// with the mouse: the work list that a start on a Monday builds has its bells and the power-off minute.
TEST(Program, ADayTypedIntoTheTimetableGridIsTheWorkListOfThatWeekday)
{
    QTemporaryDir home;
    const QString data = home.filePath("data");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    const QString steps = QString::fromUtf8(R"([["show"], ["press", "Ders Saatleri"], ["press", "Pazartesi"],
        ["tick", "1.Ders Öğrenci Zili", true], ["text", "1.Ders Öğrenci Saati", "08:30"],
        ["tick", "1.Ders Öğretmen Zili", true], ["text", "1.Ders Öğretmen Saati", "08:40"],
        ["tick", "1.Ders Çıkış Zili", true], ["text", "1.Ders Çıkış Saati", "09:20"],
        ["tick", "2.Ders Öğretmen Zili", true], ["text", "2.Ders Öğretmen Saati", "25:00"],
        ["tick", "Bilgisayarı Kapat", true], ["text", "Bilgisayarı Kapatma Saati", "17:30"],
        ["click", "Bugünün Saatlerini Kaydet"], ["dialog", "Ayarlar Kaydedildi.", "Tamam"]])");
    const ProgramRun driven = driveWindow(data, steps, home.path());
    ASSERT_EQ(driven.exitCode, 0) << driven.err.toStdString();

    const ProgramRun printed
        = runToEnd({ "--data-dir", data, "--print-worklist", "--date", "2026-12-14" }, home.path());
    EXPECT_EQ(printed.out,
        "1\t\t\tPazartesi\t\n"
        "2\t08:30\t\tÖğrenci Zili\t\n"
        "3\t08:40\t\tÖğretmen Zili\t\n"
        "4\t09:20\t\tÇıkış Zili\t\n"
        "5\t17:30\t\tBilg.Kapat\t\n");
}

// The bell times published from the command line: a workbook of both groups of the profile in force on the
// day, the printed weekend of a profile named on the line, and the mistakes that write nothing.
TEST(Program, ExportsTheTimetableAsAWorkbookOrAsItsPrintedPages)
{
    QTemporaryDir home;
    const QString data = home.filePath("data");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    ASSERT_TRUE(execSql(data + "/M7D7MUZIK.db",
        mainProfileOwnsEveryRow()
            + "UPDATE TABLESAATPZT SET OGRN1 = '08:40', BASLA1 = '08:42', BITIR1 = '09:20';"
              "INSERT INTO TABLEDUZEN VALUES ('Yaz''ın Okulu', '01.07.2026', '31.08.2026', '-');"
              "INSERT INTO TABLESAATPZT (DUZEN, OGRN1, BASLA1, BITIR1) VALUES "
              "('Yaz''ın Okulu', '09:00', '09:05', '09:45');"
              "INSERT INTO TABLESAATPAZAR (DUZEN, OGRN2, BASLA2, BITIR2) VALUES "
              "('Yaz''ın Okulu', '10:00', '10:05', '10:45')"));
    const struct
    {
        const char* date;
        const char* mondayFirst;
    } inForce[] = { { "2026-12-14", "08:40" }, { "2026-07-13", "09:00" } };
    for (const auto& c : inForce) {
        SCOPED_TRACE(c.date);
        const QString book = home.filePath(QString("saatler %1.xlsx").arg(c.date));
        const ProgramRun run
            = runToEnd({ "--data-dir", data, "--export-timetable", book, "--date", c.date }, home.path());
        ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains("Ders saatleri yazıldı: " + book));
        const QList<Worksheet> sheets = readWorkbook(book);
        ASSERT_EQ(sheetNames(sheets), (QStringList { "Hafta İçi", "Hafta Sonu" }));
        EXPECT_EQ(sheets[0].cell(3, 'B'), c.mondayFirst);
    }

    const QString pdf = home.filePath("hafta sonu.pdf");
    const ProgramRun printed = runToEnd(
        { "--data-dir", data, "--export-timetable", pdf, "--weekend", "--profile", "Yaz'ın Okulu" },
        home.path());
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    EXPECT_TRUE(readFile(pdf).startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 1);
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 1);
    // Sunday's only lesson is its second slot, in the first row.
    EXPECT_TRUE(pages[0].contains("Pazar")) << pages[0].toStdString();
    EXPECT_TRUE(pages[0].contains("1.Ders"));
    EXPECT_TRUE(pages[0].contains("10:05"));
    EXPECT_FALSE(pages[0].contains("2.Ders"));
    EXPECT_FALSE(pages[0].contains("Pazartesi"));

    const QString nothing = home.filePath("hiç.xlsx");
    const struct
    {
        QStringList arguments;
        int exitCode;
        const char* message;
    } mistakes[] = {
        { { "--export-timetable", nothing, "--profile", "Yok" }, 1, "Böyle bir düzen yok: Yok" },
        { { "--export-timetable", home.filePath("saatler.csv") }, 2, ".xlsx ya da .pdf" },
        { { "--weekdays" }, 2, "yalnız --export-timetable ile" },
        { { "--export-timetable", home.filePath("yok/saatler.xlsx") }, 1, "yok/saatler.xlsx yazılamadı" },
    };
    for (const auto& m : mistakes) {
        SCOPED_TRACE(m.message);
        const ProgramRun run = runToEnd(QStringList { "--data-dir", data } + m.arguments, home.path());
        EXPECT_EQ(run.exitCode, m.exitCode);
        EXPECT_TRUE(run.err.contains(m.message)) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(nothing));
    EXPECT_FALSE(QFile::exists(home.filePath("saatler.csv")));
}

// A break list put together in the music page of the running program (a block moved down, a song added
// after it) and saved: the rehearsed day plays it in that order. An announcement added on the announcements
// page is in the work list of its day only.
TEST(Program, AMusicListAndAnAnnouncementMadeInTheWindowPlayOnTheirDay)
{
    QTemporaryDir home;
    const QString data = home.filePath("data");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    // Monday: a lesson until 09:20, a break with music until 09:30.
    ASSERT_TRUE(execSql(data + "/M7D7MUZIK.db",
        mainProfileOwnsEveryRow()
            + "UPDATE TABLESAATPZT SET OGRN1 = '08:40', BITIR1 = '09:20', OGRN2 = '09:30', BITIR2 = '10:10', "
              "SAATCHECK = '10111011';"
              "UPDATE TABLEAYARLAR SET ARADACAL = 1, DERSBASLADI = 0, DERSBITTI = 0"));
    const QString music = home.filePath("Müzik");
    ASSERT_TRUE(QDir().mkpath(music));
    for (const char* name : { "Ayşe'nin Şarkısı.MP3", "bahar.wav", "Çiçek.mp3" })
        ASSERT_TRUE(QFile::copy(data + "/Ziller/OgrenciZili.wav", music + "/" + QString::fromUtf8(name)));
    const QString announcement = data + "/Ziller/CikisZili.wav";
    ASSERT_TRUE(QDir().mkpath(home.filePath("config/Tanvolet")));
    ASSERT_TRUE(writeFile(home.filePath("config/Tanvolet/Tanvolet.ini"),
        "[SesDosyasiYeri]\nGenelKlasor=" + music.toUtf8() + "\n"));

    const QString steps = QString(R"([["show"], ["press", "Müzik Listesi"],
        ["item", "Dosyalar", "Ayşe'nin Şarkısı.MP3"], ["item", "Dosyalar", "bahar.wav", "ctrl"],
        ["press", "Ekle ->"], ["item", "Teneffüs müzik listesi", "Ayşe'nin Şarkısı.MP3"], ["press", "Aşağı Taşı"],
        ["item", "Dosyalar", "Çiçek.mp3"], ["press", "Ekle ->"],
        ["press", "Listeyi Kaydet"], ["dialog", "Müzik Listesi Kaydedildi.", "Tamam"],
        ["press", "Anonslar"], ["text", "Tarih", "14.12.2026"], ["text", "Saat", "09:25"],
        ["press", "Anons Dosyası Seç"], ["file", %1], ["press", "Listeye Ekle"],
        ["tick", "Anonsları Etkin Yap", true], ["press", "Anonsları Kaydet"],
        ["dialog", "Anonslar Kaydedildi.", "Tamam"]])")
                              .arg(jsonString(announcement));
    const ProgramRun driven = driveWindow(data, steps, home.path());
    ASSERT_EQ(driven.exitCode, 0) << driven.err.toStdString();
    EXPECT_EQ(queryRows(data + "/M7D7MUZIK.db", "SELECT SARKIISIMARA FROM TABLELISTEARA ORDER BY rowid"),
        (QStringList { "bahar.wav", "Ayşe'nin Şarkısı.MP3", "Çiçek.mp3" }));

    // The song after the last one played (the first) comes first: the second, the third, then the first.
    const ProgramRun rehearsal = runToEnd(
        { "--data-dir", data, "--date", "2026-12-14", "--simulate", "--from", "09:19", "--to", "09:24" },
        home.path());
    QStringList songs;
    for (const QString& line : rehearsal.out.split('\n')) {
        if (line.contains("\tplay " + music))
            songs.append(QFileInfo(line.section("\tplay ", 1).section(" volume", 0, 0)).fileName());
    }
    ASSERT_GE(songs.size(), 3) << rehearsal.out.toStdString();
    EXPECT_EQ(songs.mid(0, 3), (QStringList { "Ayşe'nin Şarkısı.MP3", "Çiçek.mp3", "bahar.wav" }));

    const QString monday
        = runToEnd({ "--data-dir", data, "--print-worklist", "--date", "2026-12-14" }, home.path()).out;
    EXPECT_TRUE(monday.contains("\t09:25\t\tAnons1\t")) << monday.toStdString();
    const QString tuesday
        = runToEnd({ "--data-dir", data, "--print-worklist", "--date", "2026-12-15" }, home.path()).out;
    EXPECT_FALSE(tuesday.contains("Anons1")) << tuesday.toStdString();
}

// The whole program in real time: a bell due in the next minute with the automatic amplifier on COM1, which
// is a pseudo-terminal with a board emulator on its other end.
// The countdown opened from its button in the running program shows the next bell of today; its small
// layout and the start option chosen in the window are kept for the next start.
TEST(Program, TheCountdownShowsTheNextBellAndKeepsTheChosenLayout)
{
    QTemporaryDir home;
    const QString data = home.filePath("data");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    const QDateTime now = QDateTime::currentDateTime();
    // Half an hour ahead, or the day's last minute late in the evening.
    QDateTime bell = now.addSecs(30 * 60);
    if (bell.date() != now.date())
        bell = QDateTime(now.date(), QTime(23, 59));
    if (now.secsTo(bell) < 30)
        GTEST_SKIP() << "the bell would fall on the next day; run again after midnight";
    const QStringList days = { "PZT", "SALI", "CRS", "PRS", "CUMA", "CTESI", "PAZAR" };
    ASSERT_TRUE(execSql(data + "/M7D7MUZIK.db",
        QString("UPDATE TABLESAAT%1 SET OGRN1 = '%2', SAATCHECK = '1000'")
            .arg(days[now.date().dayOfWeek() - 1], bell.toString("HH:mm"))));

    const QString steps = QString(R"([["show"], ["press", "Süre Gösterimini Başlat"], ["wait", %1, 10],
        ["press", "Küçük Ekran"], ["wait", "Tam Ekran", 5], ["tick", "Açılışta Süre Gösterimini Başlat", true]])")
                              .arg(jsonString("Öğrenci Ziline\nKalan Süre:"));
    const ProgramRun driven = driveWindow(data, steps, home.path());
    ASSERT_EQ(driven.exitCode, 0) << driven.err.toStdString();
    QFile ini(home.filePath("config/Tanvolet/tanvolet.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(ini.readAll());
    EXPECT_TRUE(stored.contains("[SureGoster]\nKucuk=1")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("[xxx]\nSureGoster=1")) << stored.toStdString();
}

TEST(Program, RingsADueBellBetweenAmplifierOnAndOff)
{
    QTemporaryDir home;
    const QString data = home.filePath("data");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    PtyPair pty(home.path());
    ASSERT_TRUE(pty.start());
    BoardEmulator board;
    ASSERT_TRUE(board.open(pty.boardEnd()));
    QDir().mkpath(home.filePath("config/Tanvolet"));
    QFile ini(home.filePath("config/Tanvolet/Tanvolet.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[SeriPort]\nCOM1=" + pty.programEnd() + "\n").toUtf8());
    ini.close();

    // The next minute, or the one after when it turns in less than 15 s (the program must be up by then).
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime due(now.date(), QTime(now.time().hour(), now.time().minute()));
    due = due.addSecs(now.secsTo(due.addSecs(60)) < 15 ? 120 : 60);
    if (due.date() != now.date())
        GTEST_SKIP() << "the bell would fall on the next day; run again after midnight";
    const QString minute = due.toString("HH:mm");
    const QStringList days = { "PZT", "SALI", "CRS", "PRS", "CUMA", "CTESI", "PAZAR" };
    const QString table = "TABLESAAT" + days[due.date().dayOfWeek() - 1];
    ASSERT_TRUE(execSql(data + "/M7D7MUZIK.db",
        QString("UPDATE %1 SET OGRN1 = '%2', SAATCHECK = '1000';"
                "UPDATE TABLEAYARLAR SET DERSBASLADI = 1, OTOANFI = 1, COMPORT = '0', AMFIBEKLEME = '1'")
            .arg(table, minute)));

    QProcess program;
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert("TANVOLET_AUDIO_SINK", "fakesink sync=true");
    program.setProcessEnvironment(env);
    program.start(TANVOLET_BINARY, { "--data-dir", data });
    ASSERT_TRUE(program.waitForStarted());
    const QString logPath = data + "/logs/" + due.date().toString("yyyy-MM-dd") + ".log";
    QStringList events;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 110000 && !events.contains("amp confirmed off")) {
        QTest::qWait(250);
        QFile log(logPath);
        events.clear();
        if (log.open(QIODevice::ReadOnly)) {
            for (const QString& line : QString::fromUtf8(log.readAll()).split('\n')) {
                const QString text = line.section('\t', 1);
                if (text.startsWith("amp ") || text.startsWith("play ") || text.startsWith("item "))
                    events.append(text.startsWith("play ")
                            ? "play " + QFileInfo(text.section(' ', 1, 1)).fileName()
                            : text);
            }
        }
    }
    program.kill();
    program.waitForFinished();
    EXPECT_EQ(events,
        QStringList({ "item 2 " + minute + " Öğrenci Zili", "amp on", "amp confirmed on",
            "play OgrenciZili.wav", "amp off", "amp confirmed off" }));
    EXPECT_EQ(board.received, "26");
}

namespace {

// A bell program started on data and read until it logged its start (or ended).
struct RunningProgram
{
    QProcess process;
    QString log;
    // A system bus of the test's own, when given.
    QString systemBus;

    bool start(const QStringList& arguments, const QString& home)
    {
        QProcessEnvironment env = programEnvironment(home);
        if (!systemBus.isEmpty())
            env.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus);
        process.setProcessEnvironment(env);
        process.setReadChannel(QProcess::StandardError);
        process.start(TANVOLET_BINARY, arguments);
        return waitFor("started:");
    }
    bool waitFor(const QString& text, int ms = 30000)
    {
        QElapsedTimer waited;
        waited.start();
        while (!log.contains(text) && waited.elapsed() < ms && process.state() != QProcess::NotRunning) {
            process.waitForReadyRead(200);
            log += QString::fromUtf8(process.readAllStandardError());
        }
        log += QString::fromUtf8(process.readAllStandardError());
        return log.contains(text);
    }
    ~RunningProgram()
    {
        process.terminate();
        process.waitForFinished(10000);
    }
};

} // namespace

// A user's first start (from the menu, a package just installed) writes the delivered database into the
// default folder; a folder that was named, or one that lost its database, is never filled silently.
TEST(Program, TheUsersFirstStartWritesTheDeliveredDatabaseIntoTheDefaultFolderOnly)
{
    QTemporaryDir home;
    const QString folder = home.filePath("share/tanvolet");
    {
        RunningProgram program;
        ASSERT_TRUE(program.start({}, home.path())) << program.log.toStdString();
        EXPECT_TRUE(program.log.contains(
            "first start of this user: the delivered database was written into " + folder))
            << program.log.toStdString();
        EXPECT_TRUE(program.log.contains("started: data folder " + folder)) << program.log.toStdString();
    }
    const QString database = folder + "/M7D7MUZIK.db";
    EXPECT_TRUE(QFileInfo(database).size() > 0);
    EXPECT_TRUE(QFileInfo::exists(folder + "/Ziller/OgrenciZili.wav"));

    ASSERT_TRUE(QFile::remove(database));
    const ProgramRun lost = runToEnd({}, home.path());
    EXPECT_EQ(lost.exitCode, 1);
    EXPECT_TRUE(lost.err.contains("Veritabanı dosyası bulunamadı")) << lost.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(database));
}

// The processes of the bell program whose command line names folder as their data folder.
QList<qint64> programsOn(const QString& folder)
{
    QList<qint64> pids;
    const QByteArray wanted = QByteArray("--data-dir") + '\0' + QFile::encodeName(folder) + '\0';
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(wanted)
            && QFileInfo("/proc/" + entry + "/exe").canonicalFilePath()
                == QFileInfo(TANVOLET_BINARY).canonicalFilePath())
            pids.append(pid);
    }
    return pids;
}

// The desktop's own launcher code (GLib's, which GNOME and other desktops use) runs the launcher's Exec line
// as written: the program starts on the folder of the start that wrote the launcher. A start on another
// folder (the menu entry, which names none) leaves the session's start on the school's database.
TEST(Program, TheDesktopLauncherStartsTheProgramOnTheSchoolsFolderAndNoStartMovesTheSessionAway)
{
    QTemporaryDir home;
    QDir().mkpath(home.filePath("Desktop"));
    const QString data = home.filePath("okul zili $verisi");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    {
        RunningProgram school;
        ASSERT_TRUE(school.start({ "--data-dir", data }, home.path())) << school.log.toStdString();
    }
    const QString launcher = home.filePath("Desktop/TANVOLET (Zil Programı).desktop");
    const QString autostart = home.filePath("config/autostart/tanvolet.desktop");
    ASSERT_TRUE(QFileInfo::exists(launcher));
    const QByteArray sessionEntry = readFile(autostart);
    ASSERT_FALSE(sessionEntry.isEmpty());

    QProcess gio;
    gio.setProcessEnvironment(programEnvironment(home.path()));
    // The program inherits gio's output: files, not pipes that close when gio ends.
    gio.setStandardOutputFile(home.filePath("gio.out"));
    gio.setStandardErrorFile(home.filePath("gio.err"));
    gio.start("gio", { "launch", launcher });
    ASSERT_TRUE(gio.waitForFinished(30000));
    ASSERT_EQ(gio.exitCode(), 0) << readFile(home.filePath("gio.err")).toStdString();
    QElapsedTimer waited;
    waited.start();
    QList<qint64> launched;
    const QString logFile
        = QDir(data).filePath("logs/" + QDate::currentDate().toString("yyyy-MM-dd") + ".log");
    const QString started = "started: data folder " + data;
    while (waited.elapsed() < 30000
        && (launched.isEmpty() || QString::fromUtf8(readFile(logFile)).count(started) < 2)) {
        QThread::msleep(200);
        launched = programsOn(data);
    }
    EXPECT_EQ(launched.size(), 1);
    EXPECT_EQ(QString::fromUtf8(readFile(logFile)).count(started), 2) << readFile(logFile).toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.filePath("share/tanvolet")));
    for (const qint64 pid : launched)
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    while (waited.elapsed() < 60000 && !programsOn(data).isEmpty())
        QThread::msleep(100);
    ASSERT_TRUE(programsOn(data).isEmpty());

    {
        RunningProgram elsewhere;
        ASSERT_TRUE(elsewhere.start({}, home.path())) << elsewhere.log.toStdString();
        EXPECT_TRUE(elsewhere.log.contains("start with the session left on " + data))
            << elsewhere.log.toStdString();
    }
    EXPECT_EQ(readFile(autostart), sessionEntry);
}

// The session's start and a click on the menu entry at the same moment, both the user's first start: one
// program runs on a whole folder and the other ends silently; never a lost database.
TEST(Program, TwoFirstStartsAtTheSameMomentBringUpOneProgramOnAWholeFolder)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QTemporaryDir home;
        RunningProgram first;
        RunningProgram second;
        first.process.setProcessEnvironment(programEnvironment(home.path()));
        second.process.setProcessEnvironment(programEnvironment(home.path()));
        for (RunningProgram* program : { &first, &second }) {
            program->process.setReadChannel(QProcess::StandardError);
            program->process.start(TANVOLET_BINARY, {});
        }
        const bool firstRuns = first.waitFor("started:", 15000);
        const bool secondRuns = second.waitFor("started:", 15000);
        EXPECT_NE(firstRuns, secondRuns) << first.log.toStdString() << second.log.toStdString();
        RunningProgram& ended = firstRuns ? second : first;
        EXPECT_TRUE(ended.process.state() == QProcess::NotRunning || ended.process.waitForFinished(10000));
        EXPECT_EQ(ended.process.exitCode(), 0) << ended.log.toStdString();
        EXPECT_FALSE(ended.log.contains("start stopped")) << ended.log.toStdString();
        EXPECT_TRUE(QFileInfo(home.filePath("share/tanvolet/M7D7MUZIK.db")).size() > 0);
    }
}

// A first start killed while it writes the delivered data (a power cut, the session ended at once): the next
// start is a first start again, not a start stopped by a lost database. The kill falls on the first and on
// the second renaming of a file or folder that the start does.
TEST(Program, AFirstStartKilledMidwayLeavesNoFolderThatStopsTheNextStart)
{
    for (const char* when : { "1", "2" }) {
        SCOPED_TRACE(when);
        QTemporaryDir home;
        QProcess killed;
        killed.setProcessEnvironment(programEnvironment(home.path()));
        killed.start("strace",
            { "-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                QString("inject=rename,renameat,renameat2:signal=KILL:when=%1").arg(when), TANVOLET_BINARY });
        ASSERT_TRUE(killed.waitForFinished(30000));
        // strace ends itself with the signal that killed the program.
        ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << "the first start was not killed";

        RunningProgram next;
        EXPECT_TRUE(next.start({}, home.path())) << next.log.toStdString();
        EXPECT_TRUE(next.log.contains("started: data folder " + home.filePath("share/tanvolet")))
            << next.log.toStdString();
        const QStringList bells = queryRows(home.filePath("share/tanvolet/M7D7MUZIK.db"),
            "SELECT DERSBASLADIPATH, OGRTBASLADIPATH, DERSBITTIPATH FROM TABLEAYARLAR");
        ASSERT_EQ(bells.size(), 1);
        for (const QString& bell : bells.first().split(u'|'))
            EXPECT_TRUE(QFileInfo(bell).isFile()) << bell.toStdString();
        // Nothing half-made is left beside the folder.
        EXPECT_EQ(
            QDir(home.filePath("share")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { "tanvolet" });
    }
}

TEST(Program, ALeftoverLockNeverSilencesAStartAndTwoProgramsNeverShareAFolder)
{
    QTemporaryDir home;
    const QString data = home.filePath("veri");
    ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
    const QString lock = QDir(data).filePath("tanvolet.lock");

    // A lock emptied by a power cut, and one that came with a folder restored from another machine.
    for (const QByteArray& leftover : { QByteArray(), QByteArray("4242 eski-bilgisayar\n") }) {
        SCOPED_TRACE(leftover.toStdString());
        QFile file(lock);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(leftover);
        file.close();
        RunningProgram program;
        EXPECT_TRUE(program.start({ "--data-dir", data }, home.path())) << program.log.toStdString();
        EXPECT_EQ(program.log.contains("eski-bilgisayar"), !leftover.isEmpty());
    }

    // A running program is found through another spelling of its folder and with its lock file deleted;
    // one started with AllowPrevInstance is found as well.
    const QString link = home.filePath("baglanti");
    ASSERT_TRUE(QFile::link(data, link));
    for (const QString& word : { QString(), QString("AllowPrevInstance") }) {
        SCOPED_TRACE(word.toStdString());
        RunningProgram first;
        QStringList arguments { "--data-dir", data };
        if (!word.isEmpty())
            arguments.append(word);
        ASSERT_TRUE(first.start(arguments, home.path())) << first.log.toStdString();
        // The second start may come from a session with another TMPDIR.
        for (const QString& folder : { link, data }) {
            if (folder == data)
                QFile::remove(lock);
            const ProgramRun second = runToEnd({ "--data-dir", folder }, home.path(), home.path());
            EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
            EXPECT_FALSE(second.err.contains("started:"));
        }
        EXPECT_TRUE(first.waitFor("a second start asked for the window"));
        EXPECT_EQ(first.log.count("a second start asked for the window"), 2);
        EXPECT_EQ(first.process.state(), QProcess::Running);
    }

    // The lock is held by something that does not answer: said in Turkish, exit 1.
    QFile held(lock);
    ASSERT_TRUE(held.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
    const ProgramRun blocked = runToEnd({ "--data-dir", data }, home.path());
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_TRUE(blocked.err.contains("başka bir zil programı çalışıyor")) << blocked.err.toStdString();
}

namespace {

// A delivered database whose power-off minute is the current one, a minute the program reaches within its
// first ticks (a minute about to turn is waited out). Empty when the minute would be tomorrow's.
QString powerOffNow(const QString& data, const QString& home)
{
    if (runToEnd({ "--data-dir", data, "--create-database" }, home).exitCode != 0)
        return {};
    if (QTime::currentTime().second() >= 45)
        QTest::qWait((61 - QTime::currentTime().second()) * 1000);
    const QDateTime now = QDateTime::currentDateTime();
    if (now.time() >= QTime(23, 58))
        return {};
    const QStringList days = { "PZT", "SALI", "CRS", "PRS", "CUMA", "CTESI", "PAZAR" };
    const QString minute = now.toString("HH:mm");
    const bool written = execSql(data + "/M7D7MUZIK.db",
        QString("UPDATE TABLESAAT%1 SET BITIR24 = '%2', SAATCHECK = '%3'")
            .arg(days[now.date().dayOfWeek() - 1], minute, QString(94, '0') + "10"));
    return written ? minute : QString();
}

QString logOf(const QString& data)
{
    return QString::fromUtf8(
        readFile(data + "/logs/" + QDate::currentDate().toString("yyyy-MM-dd") + ".log"));
}

} // namespace

// The real end of the day: the minute opens the window, a minute later the power-off program beside the bell
// program asks the login manager (a mock on a bus of the test's own) to power off.
TEST(Program, AtThePowerOffMinuteThePowerOffProgramAsksTheLoginManager)
{
    QTemporaryDir home;
    const QString data = home.filePath("data");
    if (powerOffNow(data, home.path()).isEmpty())
        GTEST_SKIP() << "the power-off minute would fall on the next day; run again after midnight";
    PrivateSystemBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    ASSERT_TRUE(bus.startLogind("logind"));

    QProcess program;
    QProcessEnvironment env = programEnvironment(home.path());
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
    env.insert("TANVOLET_AUDIO_SINK", "fakesink sync=true");
    program.setProcessEnvironment(env);
    program.start(TANVOLET_BINARY, { "--data-dir", data });
    ASSERT_TRUE(program.waitForStarted());
    const bool asked
        = QTest::qWaitFor([&] { return readFile(bus.mockLog()).contains("PowerOff False"); }, 100000);
    QTest::qWait(1500); // the copy that asked ends and says so
    program.kill();
    program.waitForFinished();
    const QString log = logOf(data);
    EXPECT_TRUE(asked) << log.toStdString();
    EXPECT_TRUE(log.contains("end-of-day")) << log.toStdString();
    EXPECT_TRUE(log.contains("end of day: power-off program started")) << log.toStdString();
    EXPECT_TRUE(log.contains("power-off program ended (exit code 0)")) << log.toStdString();
}

// "İPTAL" in the real window ends the program through its unload; nothing asks for a power-off.
TEST(Program, CancellingTheEndOfDayEndsTheProgramAndLeavesTheComputerOn)
{
    QTemporaryDir home;
    const QString data = home.filePath("data");
    if (powerOffNow(data, home.path()).isEmpty())
        GTEST_SKIP() << "the power-off minute would fall on the next day; run again after midnight";
    const ProgramRun driven
        = driveWindow(data, R"([["wait", "İPTAL", 30], ["press", "İPTAL"]])", home.path());
    ASSERT_EQ(driven.exitCode, 0) << driven.err.toStdString();
    const QString log = logOf(data);
    EXPECT_TRUE(log.contains("end of day: \"İPTAL\"")) << log.toStdString();
    EXPECT_TRUE(log.contains("program closing")) << log.toStdString();
    EXPECT_FALSE(log.contains("power-off program started")) << log.toStdString();
}

TEST(Program, ATerminationSignalSwitchesTheAmplifierOffBeforeTheProgramEnds)
{
    const struct
    {
        const char* what;
        bool boardAnswersOff;
        int signalCount;
        const char* endLine;
    } cases[] = { { "the board confirms", true, 1, "program closing" },
        { "the board never confirms", false, 1, "the amplifier did not confirm off in time" },
        { "the board never confirms and a second signal follows at once", false, 2,
            "without the amplifier's confirmation: asked again" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir home;
        const QString data = home.filePath("data");
        ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
        ASSERT_TRUE(execSql(
            data + "/M7D7MUZIK.db", "UPDATE TABLEAYARLAR SET OTOANFI = 1, COMPORT = '0', AMFIBEKLEME = '1'"));
        PtyPair pty(home.path());
        ASSERT_TRUE(pty.start());
        BoardEmulator board;
        ASSERT_TRUE(board.open(pty.boardEnd()));
        QDir().mkpath(home.filePath("config/Tanvolet"));
        const QString ini = home.filePath("config/Tanvolet/Tanvolet.ini");
        writeFile(ini, ("[SeriPort]\nCOM1=" + pty.programEnd() + "\n").toUtf8());

        // The login manager (a mock) sees the program's lock against sleep while it runs.
        PrivateSystemBus bus;
        ASSERT_TRUE(bus.startLogind("logind"));
        RunningProgram program;
        program.systemBus = bus.address();
        ASSERT_TRUE(program.start({ "--data-dir", data }, home.path())) << program.log.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return bus.inhibitors().join(' ').contains("sleep:idle Tanvolet");
        })) << bus.inhibitors().join('\n').toStdString();
        // The cooperating program switches the amplifier on; the bell program answers 3 once the board
        // confirmed.
        writeFile(ini, ("[SeriPort]\nCOM1=" + pty.programEnd() + "\n[Velumo]\nAmfi=1\n").toUtf8());
        EXPECT_TRUE(QTest::qWaitFor([&] { return readFile(ini).contains("Amfi=3"); }, 15000))
            << readFile(ini).toStdString();
        ASSERT_EQ(board.received, "2");
        if (!c.boardAnswersOff)
            board.silent = true;

        QElapsedTimer ending;
        ending.start();
        program.process.terminate(); // SIGTERM
        if (c.signalCount > 1) {
            // Once the first one was taken (two signals sent at the same instant are one for the kernel).
            EXPECT_TRUE(program.waitFor("program ending: SIGTERM received", 5000));
            program.process.terminate();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return program.process.state() == QProcess::NotRunning; }, 20000));
        // A second signal does not wait for the board's 5 seconds.
        if (c.signalCount > 1) {
            EXPECT_LT(ending.elapsed(), 4000);
        }
        program.log += QString::fromUtf8(program.process.readAllStandardError());
        EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.process.exitCode(), 0);
        EXPECT_TRUE(board.received.startsWith("26")) << board.received.toStdString();
        EXPECT_TRUE(program.log.contains("program ending: SIGTERM received")) << program.log.toStdString();
        EXPECT_TRUE(program.log.contains(c.endLine)) << program.log.toStdString();
        EXPECT_TRUE(program.log.contains("sleep lock released")) << program.log.toStdString();
        EXPECT_TRUE(QTest::qWaitFor([&] { return bus.inhibitors().isEmpty(); }));
    }
}

// A logout while a question waits for its answer: the question never holds the program up, and its
// unanswered question is no "Evet".
TEST(Program, ATerminationSignalEndsTheProgramWhileAQuestionWaitsForItsAnswer)
{
    for (const char* signalName : { "TERM", "HUP" }) {
        SCOPED_TRACE(signalName);
        QTemporaryDir home;
        const QString data = home.filePath("data");
        ASSERT_EQ(runToEnd({ "--data-dir", data, "--create-database" }, home.path()).exitCode, 0);
        ASSERT_TRUE(execSql(data + "/M7D7MUZIK.db",
            "INSERT INTO TABLEDUZEN VALUES ('Sınav Haftası', '01.01.2000', '01.01.2000', '')"));
        const ProgramRun driven = driveWindow(data,
            QString(R"([["show"], ["press", "Özel Günler"], ["text", "Düzen Adı", "Sınav Haftası"],
                ["press", "Düzeni Sil"], ["wait", "Hayır", 10], ["signal", "%1"], ["ends", 10, 0]])")
                .arg(signalName),
            home.path());
        const QString log = logOf(data);
        EXPECT_EQ(driven.exitCode, 0) << driven.err.toStdString() << log.toStdString();
        EXPECT_TRUE(log.contains(QString("program ending: SIG%1 received").arg(signalName)))
            << log.toStdString();
        EXPECT_TRUE(log.contains("program closing")) << log.toStdString();
        EXPECT_EQ(queryRows(data + "/M7D7MUZIK.db", "SELECT DUZEN FROM TABLEDUZEN WHERE DUZEN = ?",
                      { "Sınav Haftası" })
                      .size(),
            1);
    }
}
