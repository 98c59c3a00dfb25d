#include "common/ftp/archives.h"
#include "common/ftp/versions.h"
#include "common/platform/manual_clock.h"
#include "tests/support/printers.h"
#include "tests/support/vsftpd_server.h"
#include "tests/updater/update_fixture.h"
#include "updater/program_install.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// One message box as the run asked for it, kept so that a test can compare its text, title and
// icon after the run has moved on.
struct Message
{
    QString text;
    QString title;
    UpdateView::Icon icon;
};

// Records what a run shows; its message boxes are answered at once.
class RecordingView : public UpdateView
{
public:
    // Codes are kept in order and with repeats, so a test can compare a whole path through the
    // run, look at the last code or count how often one came.
    void Durum(int code) override { steps << code; }
    QString caption() const override { return shownCaption; }
    void setCaption(const QString& caption) override { shownCaption = caption; }
    void setUpdateEnabled(bool enabled) override { updateEnabled = enabled; }
    void setExitEnabled(bool enabled) override { exitEnabled = enabled; }
    void showInstalling(bool shown) override { installing = shown; }
    void showSucceeded() override { succeeded = true; }
    void transferStatus(const TransferStatus& status) override
    {
        // A status without text adds no entry, so lines holds just the texts a user would have
        // read.
        if (!status.line.isEmpty())
            lines << status.line;
        // A maximum of zero gives no range to compare with, so the bound is checked for positive
        // ones. A value above its maximum fails the running test from in here, without stopping
        // the run.
        if (status.maximum > 0) {
            EXPECT_LE(status.value, status.maximum) << status.line.toStdString();
        }
    }
    void message(const QString& text, const QString& title, Icon icon) override
    {
        messages.push_back({ text, title, icon });
        // The message is stored first, so the callback can already find it in messages. The test
        // for an empty callback is needed because calling an empty std::function throws.
        if (onMessage)
            onMessage();
    }
    void setBusy(bool) override { }

    QList<int> steps;
    QString shownCaption;
    // Both buttons start enabled, so a true at the end of a test says that the button is usable
    // then, not that it was ever disabled.
    bool updateEnabled = true;
    bool exitEnabled = true;
    bool installing = false;
    bool succeeded = false;
    QStringList lines;
    std::vector<Message> messages;
    std::function<void()> onMessage;
};

// One updater run in a world: the view, the run, and the programs it started.
struct Updating
{
    // view and timers stand before run because the run is built on them: members are destroyed in
    // reverse order, so the run goes first.
    RecordingView view;
    QtTimerFactory timers;
    QStringList started;
    std::unique_ptr<UpdateRun> run;
    bool ended = false;

    // The setup is taken by value, so putting in startProgram leaves the caller's copy alone. The
    // lambdas hold this, so an Updating has to stay where it was built. A timer factory passed in
    // must outlive it; without one, the Qt timers of the member are used.
    explicit Updating(UpdateSetup setup, TimerFactory* timerFactory = nullptr)
    {
        // The real start and watch: the stand-ins run and note their starts.
        setup.startProgram
            = [this, folder = setup.programFolder, data = setup.dataFolder](const QString& program) {
                  // Noted before the start, so a program that dies at once is counted as well. A
                  // failed switch followed by the return of the backup therefore gives two
                  // entries.
                  started << program;
                  return startAndWatch(program, { "--data-dir", data }, folder, data, 5000);
              };
        run = std::make_unique<UpdateRun>(setup, view, timerFactory ? *timerFactory : timers);
        // The connection goes when the run is destroyed, and the run belongs to this object, so
        // the lambda cannot be called after ended is gone.
        QObject::connect(run.get(), &UpdateRun::finished, [this] { ended = true; });
    }
    // Waits until the run ended or showed a message (with the buttons back).
    bool settle(int ms = 30000)
    {
        // A message alone is not enough: while the installing display is still shown the run is at
        // work, and the wait goes on. qWaitFor processes events meanwhile, so timers, sockets and
        // signals of the run keep working. Messages of an earlier click count too and must be
        // cleared before settling again.
        const bool settled
            = QTest::qWaitFor([&] { return ended || (!view.messages.empty() && !view.installing); }, ms);
        // A bare false would not tell how far the run came, so the step codes are added to the
        // failure. ADD_FAILURE does not leave the function; the caller's ASSERT_TRUE on the result
        // does that.
        if (!settled) {
            QStringList steps;
            for (const int step : view.steps)
                steps << QString::number(step);
            ADD_FAILURE() << "steps so far: " << steps.join(' ').toStdString();
        }
        return settled;
    }
};

// Gives the path of the one file in the school's folder. With no file, or with two or more, the
// result is empty, so a second upload or a leftover beside the copy fails a comparison just as a
// missing copy does.
template <typename World> QString uploadedCopy(const World& world, const QString& school)
{
    const QDir folder(world.ftp.path("morva/Veritabanlari/okullar/" + school + "/tanvolet"));
    const QStringList sent = folder.entryList(QDir::Files);
    return sent.size() == 1 ? folder.filePath(sent.first()) : QString();
}

} // namespace

// Follows one update from the query to the start of the new program and checks each trace it
// leaves: the order of the steps, the backup, the installed files, the start, the clean folder and
// the uploaded database.
TEST(UpdateRun, AWholeUpdateBacksUpSendsTheDatabaseInstallsTheSignedReleaseAndStartsIt)
{
    UpdateWorld world;
    ASSERT_TRUE(world.keysMade);
    // Read before the run, because the update replaces this file; the backup is compared with
    // these bytes later.
    const QByteArray old = readFile(world.programFile());
    world.announce("9.1.0.5");
    ASSERT_TRUE(world.publish("9.1.0.5",
        { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")), "kapamat=#!/bin/sh\n",
            "BENIOKU.txt=yeni" }));

    Updating r(world.setup());
    ASSERT_TRUE(r.run->load());
    EXPECT_EQ(r.run->installedVersion(), "9.1.0.2");
    EXPECT_EQ(r.view.shownCaption, "TANVOLET (Zil Programı) Versiyon Güncelleme Programı. v 1.0");
    // The fixture wrote the program file just now, so today's date is expected. Day and month
    // carry no leading zero: 7 March 2026 would read "7 / 3 / 2026".
    const QDate today = QDate::currentDate();
    EXPECT_EQ(r.run->installedDate(),
        QString("%1 / %2 / %3").arg(today.day()).arg(today.month()).arg(today.year()));

    r.run->cmdGuncelle_Click();
    ASSERT_TRUE(r.settle());
    // The text after the assertion is evaluated just when it fails, that is, when there is a
    // message, so front() is not called on an empty list.
    ASSERT_TRUE(r.view.messages.empty()) << r.view.messages.front().text.toStdString();
    ASSERT_TRUE(r.ended);
    // The backup is made once a newer release is known.
    EXPECT_EQ(r.view.steps, QList<int>({ 0, 4, 5, 1, 2, 3, 2, 18, 20, 9, 10, 11, 12 }));
    EXPECT_TRUE(r.view.succeeded);

    // The old program in the backup of the run's moment, the new one in place and started.
    EXPECT_EQ(readFile(world.program.filePath("Yedek/14122026_103005/tanvolet")), old);
    EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.5");
    EXPECT_TRUE(QFileInfo(world.programFile()).isExecutable());
    EXPECT_TRUE(QFileInfo(world.programFile("kapamat")).isExecutable());
    EXPECT_EQ(readFile(world.programFile("BENIOKU.txt")), "yeni");
    EXPECT_EQ(r.started, QStringList { world.programFile() });
    EXPECT_EQ(readFile(world.program.filePath("baslatildi")).trimmed(), "9.1.0.5");
    // Nothing of the run is left in the program folder (the started stand-in's note aside).
    EXPECT_EQ(QDir(world.program.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({ "BENIOKU.txt", "Yedek", "baslatildi", "kapamat", "tanvolet" }));

    // The database copy reached the school's folder, packed, under the stamp of the run's moment.
    const QString sent = uploadedCopy(world, "ataturk-lisesi");
    // The setup's clock stands at 14 December 2026, 10:30:05. The upload's stamp takes year,
    // month, day, hour and minute in two digits each, giving 2612141030, and drops the seconds
    // that the backup's 14122026_103005 keeps.
    EXPECT_EQ(QFileInfo(sent).fileName(), "_2612141030.arj");
    QTemporaryDir unpacked;
    ASSERT_TRUE(ArjAc(sent, unpacked.path()));
    {
        // The inner block ends the query and the connection object before removeDatabase, since Qt
        // warns about a connection that is still in use when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kopya");
        db.setDatabaseName(unpacked.filePath("M7D7MUZIK.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery rows(db);
        ASSERT_TRUE(rows.exec("SELECT DUZEN FROM TABLEDUZEN") && rows.next());
        EXPECT_EQ(rows.value(0).toString(), "Ana Düzen");
    }
    QSqlDatabase::removeDatabase("kopya");
    for (const char* line : { "Bilgiler kontrol ediliyor", "Hazırlık yapılıyor", "Morvadelka'e bağlanılıyor",
             "Bilgiler gönderiliyor" })
        EXPECT_TRUE(r.view.lines.contains(QString::fromUtf8(line))) << line;
}

// A second updater started in the same folder while one installs (a double start, a second user session)
// would clear the first one's unpacking folder and download as leftovers: it says so and touches nothing.
TEST(UpdateRun, ASecondUpdaterInTheSameFolderChangesNothingWhileTheFirstRuns)
{
    UpdateWorld world;
    ASSERT_TRUE(world.keysMade);
    world.announce("9.1.0.5");
    ASSERT_TRUE(world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")) }));
    // The first one waits, unpacked, while the second one starts.
    std::atomic<bool> unpacked = false;
    // The checkpoint sleeps until this flag is set, and the test's own thread sets it. The test
    // therefore relies on the checkpoint being called from another thread, which is also why both
    // flags are atomic.
    std::atomic<bool> goOn = false;
    UpdateSetup setup = world.setup();
    setup.checkpoint = [&](const char* step) {
        // The exchange lets just the first arrival at this step wait; had the step come again, it
        // would pass straight through.
        if (QByteArray(step) == "acildi" && !unpacked.exchange(true)) {
            while (!goOn)
                QThread::msleep(10);
        }
    };
    Updating first(setup);
    ASSERT_TRUE(first.run->load());
    first.run->cmdGuncelle_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return unpacked.load(); }, 30000));
    auto second = std::make_unique<Updating>(world.setup());
    // The result is kept and checked later. An assertion here could leave the test before goOn is
    // set, and the first run would sleep on while the flags it reads go out of scope.
    const bool secondLoaded = second->run->load();
    goOn = true;
    ASSERT_TRUE(first.settle());
    ASSERT_TRUE(second);
    EXPECT_FALSE(secondLoaded);
    ASSERT_EQ(second->view.messages.size(), 1u);
    EXPECT_EQ(second->view.messages.front().text, "Güncelleme programı bu klasörde zaten çalışıyor.");
    EXPECT_TRUE(first.view.messages.empty()) << first.view.messages.front().text.toStdString();
    EXPECT_TRUE(first.ended);
    EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.5");
    // Once the first one is done, the folder is free again.
    Updating third(world.setup());
    // Both earlier updaters still exist here, so the folder has to be freed by the end of the
    // first run and not by its destruction, and the refused second one must hold nothing either.
    EXPECT_TRUE(third.run->load());
}

TEST(UpdateRun, AReleaseThatIsNotTheMakersOrNotWholeIsNeverInstalled)
{
    const QString newProgram = "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5"));
    const struct
    {
        const char* what;
        QStringList entries;
        // Also false where afterwards signs the archive itself, so that the signature found beside
        // it is the one the case is about.
        bool sign;
        std::function<void(UpdateWorld&)> afterwards;
        const char* message;
    } cases[] = {
        { "tampered after signing", { newProgram }, true,
            [](UpdateWorld& w) {
                // Flips the lowest bit of the middle byte, so 0x41 would become 0x40. The length
                // stays the same and the signature still belongs to the bytes before the change.
                QByteArray bytes = readFile(w.releaseArchive("9.1.0.5"));
                bytes[bytes.size() / 2] = bytes[bytes.size() / 2] ^ 0x01;
                writeFile(w.releaseArchive("9.1.0.5"), bytes);
            },
            "imza" },
        { "unsigned", { newProgram }, false, {}, "imza" },
        { "signed with another key", { newProgram }, false,
            [](UpdateWorld& w) {
                ASSERT_TRUE(w.signer.makeKeys("baska"));
                ASSERT_TRUE(w.signer.sign("baska", w.releaseArchive("9.1.0.5"), false, "tanvolet 9.1.0.5"));
                // The run is given the maker's public key, so the archive carries a proper
                // signature that was made with a different key than the one it is checked against.
                w.signer.publicKeyText = QString::fromUtf8(readFile(w.signer.pub("maker")));
            },
            "imza" },
        { "an older release's signed archive served in its place", { newProgram }, false,
            [](UpdateWorld& w) {
                ASSERT_TRUE(w.signer.sign("maker", w.releaseArchive("9.1.0.5"), false, "tanvolet 9.1.0.3"));
            },
            "başka bir sürüm" },
        { "another program's signed archive", { newProgram }, false,
            [](UpdateWorld& w) {
                ASSERT_TRUE(w.signer.sign("maker", w.releaseArchive("9.1.0.5"), false, "yenilemat 9.1.0.5"));
            },
            "başka bir sürüm" },
        { "an entry climbing out of the folder",
            { "zz/tanvolet=evil", "zz/tanvolet->../tanvolet", newProgram }, true, {},
            "Bir hata oldu lütfen tekrar deneyiniz." },
        { "without the program", { "kapamat=#!/bin/sh\n" }, true, {},
            "Bir hata oldu lütfen tekrar deneyiniz." },
        { "signed but its program cannot start here",
            { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5", "version")) }, true, {},
            "bu bilgisayarda çalışmıyor" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateWorld world;
        ASSERT_TRUE(world.keysMade);
        const QByteArray old = readFile(world.programFile());
        world.announce("9.1.0.5");
        ASSERT_TRUE(world.publish("9.1.0.5", c.entries, c.sign));
        if (c.afterwards)
            c.afterwards(world);

        Updating r(world.setup(""));
        ASSERT_TRUE(r.run->load());
        r.run->cmdGuncelle_Click();
        ASSERT_TRUE(r.settle());
        EXPECT_FALSE(r.ended);
        ASSERT_EQ(r.view.messages.size(), 1u);
        // A fragment is enough, with upper and lower case ignored, because the cases differ in the
        // reason given and not in the whole wording.
        EXPECT_TRUE(r.view.messages[0].text.contains(QString::fromUtf8(c.message), Qt::CaseInsensitive))
            << r.view.messages[0].text.toStdString();
        EXPECT_EQ(r.view.messages[0].icon, UpdateView::Icon::Critical);
        EXPECT_EQ(r.view.steps.last(), 14);
        EXPECT_EQ(readFile(world.programFile()), old);
        EXPECT_TRUE(r.started.isEmpty());
        // This is the place beside the program folder where an entry named ../tanvolet would land
        // if it were unpacked as written.
        EXPECT_FALSE(QFileInfo::exists(world.program.filePath("..").append("/tanvolet")));
        EXPECT_TRUE(r.view.updateEnabled);
        // The backup of a run that installed nothing goes with it.
        EXPECT_TRUE(QDir(world.program.filePath("Yedek")).isEmpty());
        r.run.reset(); // the updater ends; its lock on the folder goes with it
        EXPECT_EQ(QDir(world.program.path())
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            QStringList({ "Yedek", "tanvolet" }));
    }
}

// The old program rings until the switch: it is ended right before the first file moves, never earlier. A new
// program that dies at once gives way to the backup, which is started again before the message waits.
TEST(UpdateRun, TheBellProgramEndsOnlyForTheSwitchAndANewProgramThatDiesAtOnceGivesWayToTheBackup)
{
    // "start" answers --version and so gets as far as the switch, then exits with 1; "hang" stays
    // alive but never takes the data folder's lock. Both have to count as a failed start.
    // "version" is missing here because such a release is refused before anything is switched.
    for (const QString fails : { "", "start", "hang" }) {
        SCOPED_TRACE(fails.isEmpty() ? "starts" : fails.toStdString());
        const bool dies = !fails.isEmpty();
        UpdateWorld world;
        ASSERT_TRUE(world.keysMade);
        const QByteArray old = readFile(world.programFile());
        world.announce("9.1.0.5");
        ASSERT_TRUE(
            world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5", fails)) }));
        UpdateSetup setup = world.setup("");
        QStringList endedWith; // the program file in place when the bell program was ended
        setup.endBellProgram = [&] {
            endedWith << QString::fromUtf8(readFile(world.programFile()));
            return BellProgramEnd::Ended;
        };
        Updating r(setup);
        ASSERT_TRUE(r.run->load());
        r.run->cmdGuncelle_Click();
        ASSERT_TRUE(r.settle());
        ASSERT_TRUE(r.ended);
        // One entry with the old bytes shows two things at once: the bell program was ended a
        // single time, and the new file was not yet in place at that moment.
        EXPECT_EQ(endedWith, QStringList { QString::fromUtf8(old) });
        EXPECT_TRUE(r.run->startedBellProgram());
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return QFileInfo::exists(world.program.filePath("baslatildi")); }, 5000));
        if (!dies) {
            EXPECT_TRUE(r.view.messages.empty()) << r.view.messages.front().text.toStdString();
            EXPECT_TRUE(r.run->installedNew());
            EXPECT_EQ(r.view.steps.last(), 12);
            EXPECT_EQ(readFile(world.program.filePath("baslatildi")).trimmed(), "9.1.0.5");
            continue;
        }
        EXPECT_FALSE(r.run->installedNew());
        EXPECT_EQ(readFile(world.programFile()), old);
        EXPECT_TRUE(QFileInfo(world.programFile()).isExecutable());
        // The same path twice: first the new program, then the restored old one, which stands in
        // the same place.
        EXPECT_EQ(r.started, QStringList({ world.programFile(), world.programFile() }));
        EXPECT_EQ(readFile(world.program.filePath("baslatildi")).trimmed(), "9.1.0.2");
        ASSERT_EQ(r.view.messages.size(), 1u);
        EXPECT_EQ(r.view.messages[0].text,
            "Yeni versiyon bu bilgisayarda başlatılamadı: önceki versiyon geri yüklendi ve zil programı "
            "onunla "
            "yeniden başlatıldı.");
        EXPECT_FALSE(r.view.steps.contains(12));
        EXPECT_FALSE(r.view.succeeded);
    }
}

// A bell program that does not end when asked keeps its files: nothing is switched.
TEST(UpdateRun, ABellProgramThatDoesNotEndKeepsItsFiles)
{
    UpdateWorld world;
    ASSERT_TRUE(world.keysMade);
    const QByteArray old = readFile(world.programFile());
    world.announce("9.1.0.5");
    ASSERT_TRUE(world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")) }));
    UpdateSetup setup = world.setup("");
    setup.endBellProgram = [] { return BellProgramEnd::StillRunning; };
    Updating r(setup);
    ASSERT_TRUE(r.run->load());
    r.run->cmdGuncelle_Click();
    ASSERT_TRUE(r.settle());
    ASSERT_EQ(r.view.messages.size(), 1u);
    EXPECT_EQ(r.view.messages[0].text,
        "Zil programı kapanmadı, güncelleme yapılmadı. Lütfen daha sonra tekrar deneyiniz.");
    EXPECT_EQ(readFile(world.programFile()), old);
    // The old program is still running, so starting it again would be wrong even though the update
    // was called off.
    EXPECT_TRUE(r.started.isEmpty());
    EXPECT_FALSE(r.run->installedNew());
    EXPECT_TRUE(r.view.updateEnabled);
}

TEST(UpdateRun, TheSameOrAnOlderVersionIsReportedAndNothingIsBackedUpFetchedOrSent)
{
    // The installed program is 9.1.0.2; an older signed release is never put in its place.
    for (const char* announced : { "9.1.0.2", "9.1.0.1", "8.9.0.9" }) {
        SCOPED_TRACE(announced);
        UpdateWorld world;
        world.announce(announced);
        ASSERT_TRUE(world.publish(announced, { "tanvolet=other" }));
        const QByteArray old = readFile(world.programFile());
        Updating r(world.setup());
        ASSERT_TRUE(r.run->load());
        r.run->cmdGuncelle_Click();
        ASSERT_TRUE(r.settle());
        ASSERT_EQ(r.view.messages.size(), 1u);
        EXPECT_EQ(r.view.messages[0].text,
            "Yüklemeye çalıştığınız programın şu anda son versiyonuna sahipsiniz.\r\n"
            "Değişiklikleri takip etmek için lütfen daha sonra tekrar deneyiniz.");
        EXPECT_EQ(r.view.messages[0].icon, UpdateView::Icon::Information);
        // A full update goes on from 0, 4, 5 with 1, 2, 3; here the run turns off after 5 and
        // shows none of the codes for backup, sending or installing.
        EXPECT_EQ(r.view.steps, QList<int>({ 0, 4, 5, 2 }));
        // The backup folder is not even created, unlike after a refused release, where it stays
        // behind empty.
        EXPECT_FALSE(QFileInfo::exists(world.program.filePath("Yedek")));
        EXPECT_EQ(readFile(world.programFile()), old);
        EXPECT_FALSE(QFileInfo::exists(world.ftp.path("morva/Veritabanlari/okullar/ataturk-lisesi")));
        EXPECT_TRUE(r.view.updateEnabled);
        EXPECT_FALSE(r.ended);
    }
}

TEST(UpdateRun, AnUnansweredQueryIsRepeatedThenReportedAndALateAnswerStillInstalls)
{
    // Each answer takes two seconds; the query's ten repeats go by on the manual clock before any arrives.
    UpdateWorld world("9.1.0.2", { "--slow", "programreklam/guncelsurum.php=2" });
    ASSERT_TRUE(world.keysMade);
    world.announce("9.1.0.5");
    ASSERT_TRUE(world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")) }));
    // Drives the run's timers in place of the real clock, while the web server's delay still
    // passes in real time. It is declared before the run that uses it, so it outlives it.
    ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    Updating r(world.setup(""), &clock);
    ASSERT_TRUE(r.run->load());
    r.run->cmdGuncelle_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.view.steps.contains(5); }, 20000));
    EXPECT_TRUE(r.view.updateEnabled); // the window is usable while the query repeats
    EXPECT_TRUE(r.view.exitEnabled);
    for (int second = 10; second <= 100; second += 10) {
        // Checked before each advance: in the last round 90 seconds have gone by and there is
        // still no message. The advance to 100 seconds brings it, with code 17 then counted ten
        // times.
        EXPECT_TRUE(r.view.messages.empty()) << second;
        clock.advance(10000);
    }
    EXPECT_EQ(r.view.steps.count(17), 10);
    ASSERT_EQ(r.view.messages.size(), 1u);
    EXPECT_EQ(r.view.messages[0].text, "Şu anda bağlantı sağlanamıyor lütfen daha sonra tekrar deneyiniz.");
    EXPECT_EQ(r.view.messages[0].icon, UpdateView::Icon::Critical);
    EXPECT_FALSE(r.run->querying());
    // Another minute on the clock adds no repeat, so the query's timer has really stopped.
    clock.advance(60000);
    EXPECT_EQ(r.view.steps.count(17), 10);
    EXPECT_FALSE(r.view.installing);

    // The answers arrive late: the first one is still handled, once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return r.ended; }, 30000));
    EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.5");
    // Several queries were sent and each may be answered; a single start shows that the later
    // answers did not set off a second installation.
    EXPECT_EQ(r.started.size(), 1);
}

TEST(UpdateRun, TheBannersDoubleClickSkipsTheDatabaseForTheRestOfTheRun)
{
    UpdateWorld world;
    // The installed version is announced first, so the run that the double click starts ends with
    // a message and the same updater stays open for a second click.
    world.announce("9.1.0.2");
    Updating r(world.setup());
    ASSERT_TRUE(r.run->load());
    r.run->Image2_DblClick();
    ASSERT_TRUE(r.settle());
    EXPECT_TRUE(r.run->sendingSkipped());
    // settle returns as soon as it finds a message, so the one from the first run would end the
    // next wait at once.
    r.view.messages.clear();

    ASSERT_TRUE(world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")) }));
    world.announce("9.1.0.5");
    r.run->cmdGuncelle_Click();
    ASSERT_TRUE(r.settle());
    EXPECT_TRUE(r.ended);
    // Code 20 belongs to the full update's path but is missing here, although this second run was
    // started with the ordinary button: the choice made by the double click still holds.
    EXPECT_FALSE(r.view.steps.contains(20));
    EXPECT_FALSE(QFileInfo::exists(world.ftp.path("morva/Veritabanlari/okullar/ataturk-lisesi")));
    EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.5");
}

TEST(UpdateRun, ServersThatCannotBeReachedOrFilesThatAreMissing)
{
    {
        SCOPED_TRACE("no file server, the internet there");
        UpdateWorld world;
        world.announce("9.1.0.5");
        UpdateSetup setup = world.setup();
        setup.servers.ftpPort = 1; // nothing listens there
        Updating r(setup);
        ASSERT_TRUE(r.run->load());
        r.run->cmdGuncelle_Click();
        ASSERT_TRUE(r.settle());
        ASSERT_EQ(r.view.messages.size(), 1u);
        EXPECT_EQ(r.view.messages[0].text,
            "Güncelleme sunucusuna ulaşılamadı, lütfen daha sonra tekrar deneyiniz.");
        EXPECT_EQ(r.view.messages[0].title, "Uyarı");
        // Code 5 comes with the release query, so the run gave up on the file server before it
        // asked the web server anything.
        EXPECT_FALSE(r.view.steps.contains(5));
        EXPECT_TRUE(r.view.updateEnabled);
    }
    {
        SCOPED_TRACE("a wrong password, and a server that refuses TLS when TLS is required");
        // Two refusals at the login: the first sends a password the server does not know, the
        // second demands TLS from a server that speaks plain FTP. Each has its own message, so a
        // user can tell an account problem from a connection problem.
        for (const bool wrongPassword : { true, false }) {
            UpdateWorld world;
            world.announce("9.1.0.5");
            UpdateSetup setup = world.setup();
            if (wrongPassword)
                setup.servers.ftpPassword = "yanlis";
            else
                setup.servers.allowPlainFtp = false;
            Updating r(setup);
            ASSERT_TRUE(r.run->load());
            r.run->cmdGuncelle_Click();
            ASSERT_TRUE(r.settle());
            ASSERT_EQ(r.view.messages.size(), 1u);
            EXPECT_EQ(r.view.messages[0].text,
                wrongPassword
                    ? "Güncelleme sunucusu kullanıcı adını ya da şifreyi kabul etmedi. Güncelleme "
                      "yapılmadı."
                    : "Güncelleme sunucusu şifreli bağlantıyı (TLS) kabul etmedi: hesap bilgileri ve "
                      "veritabanı gönderilmedi. Güncelleme yapılmadı.");
            EXPECT_FALSE(r.view.steps.contains(5));
            EXPECT_TRUE(r.view.updateEnabled);
        }
    }
    {
        SCOPED_TRACE("the announced release is not on the server");
        UpdateWorld world;
        // A release is announced but never published, so the query succeeds and the download is
        // what fails.
        world.announce("9.1.0.7");
        Updating r(world.setup(""));
        ASSERT_TRUE(r.run->load());
        r.run->cmdGuncelle_Click();
        ASSERT_TRUE(r.settle());
        ASSERT_EQ(r.view.messages.size(), 1u);
        EXPECT_EQ(r.view.messages[0].text, "Sunucudan dosya alınamadı, lütfen daha sonra tekrar deneyiniz");
        EXPECT_FALSE(QFileInfo::exists(world.program.filePath("exetemp.arj")));
        EXPECT_FALSE(r.view.installing);
    }
    {
        SCOPED_TRACE("the folder for the database copy cannot be made");
        UpdateWorld world;
        ASSERT_TRUE(world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")) }));
        world.announce("9.1.0.5");
        // A file where the schools' folder should be: the upload fails, the installation goes on.
        QDir(world.ftp.path("morva/Veritabanlari/okullar")).removeRecursively();
        writeFile(world.ftp.path("morva/Veritabanlari/okullar"), "not a folder");
        Updating r(world.setup());
        ASSERT_TRUE(r.run->load());
        r.view.onMessage = [] {};
        r.run->cmdGuncelle_Click();
        // Waits for the end itself: the failed upload shows a message while the installation still
        // goes on, and settle could take that message for the end.
        ASSERT_TRUE(QTest::qWaitFor([&] { return r.ended; }, 30000));
        ASSERT_EQ(r.view.messages.size(), 1u);
        EXPECT_EQ(r.view.messages[0].text, "Bir hata oluştu, lütfen daha sonra tekrar deneyin");
        EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.5");
        // The packed copy of the database must leave the program folder even when it could not be
        // sent.
        EXPECT_TRUE(QDir(world.program.path()).entryList({ "_*.arj" }, QDir::Files).isEmpty());
    }
}

TEST(UpdateRun, StartingWithoutTheProgramStopsBeforeAnythingIsShown)
{
    UpdateWorld world;
    QFile::remove(world.programFile());
    Updating r(world.setup());
    EXPECT_FALSE(r.run->load());
    ASSERT_EQ(r.view.messages.size(), 1u);
    EXPECT_EQ(r.view.messages[0].text, "Uygulama bulunamadı");
    EXPECT_EQ(r.view.messages[0].title, "UYARI");
    EXPECT_EQ(r.view.messages[0].icon, UpdateView::Icon::Information);
    // A load that succeeds sets the caption, so an empty one shows that this load stopped before
    // that point.
    EXPECT_TRUE(r.view.shownCaption.isEmpty());
}

TEST(UpdateRun, TheThreeNewestBackupsAreKeptAndADatabaseCopyLeftByAKilledRunGoesAtTheNext)
{
    UpdateWorld world;
    const QDir backups(world.program.filePath("Yedek"));
    // Named by their moments, which do not sort as text.
    for (const char* name :
        { "31122025_235959", "01012026_000000", "15062026_120000", "02012026_080000", "eski-notlar" })
        ASSERT_TRUE(backups.mkpath(name));
    // Of the four folders named by a moment, 31122025_235959 is the oldest and goes, although as
    // text it would sort last. eski-notlar is no moment: it neither counts towards the three nor
    // is removed.
    pruneBackups(backups.path(), 3);
    EXPECT_EQ(backups.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
        QStringList({ "01012026_000000", "02012026_080000", "15062026_120000", "eski-notlar" }));

    writeFile(world.program.filePath("_2612141030.arj"), "the school's database, cut short");
    writeFile(world.program.filePath("_notlar.arj"), "not a copy of ours");
    Updating r(world.setup());
    // Loading alone clears the leftover, without a click. An underscore and ten digits mark it as
    // a copy of the database; _notlar.arj starts and ends alike but has no stamp and stays.
    ASSERT_TRUE(r.run->load());
    EXPECT_FALSE(QFileInfo::exists(world.program.filePath("_2612141030.arj")));
    EXPECT_TRUE(QFileInfo::exists(world.program.filePath("_notlar.arj")));
}

TEST(UpdateRun, StampsOfTheBackupAndOfTheDatabaseCopy)
{
    // Each part has two digits and a different value, so a swapped day, month, hour or minute
    // would show. The backup's stamp puts the day first and keeps the seconds; the upload's puts
    // the year first and ends with the minutes.
    const QDateTime moment(QDate(2023, 12, 25), QTime(14, 30, 7));
    EXPECT_EQ(UpdateRun::backupStamp(moment), "25122023_143007");
    EXPECT_EQ(UpdateRun::sendStamp(moment), "_2312251430");
}

// The files of the system's package belong to the package manager: even the superuser's updater (who may
// write into /usr/bin) leaves them alone, makes no backup or lock there and asks no server. A package that
// lists another folder's program is no reason to refuse.
TEST(UpdateRun, AFolderThatTheSystemsPackageInstalledIsLeftAsItIs)
{
    const struct
    {
        const char* what;
        bool listed;
    } cases[]
        = { { "the package's own folder", true }, { "a per-user installation beside the package", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UpdateWorld world;
        ASSERT_TRUE(world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")) }));
        world.announce("9.1.0.5");
        QTemporaryDir dpkg;
        // Both paths end in the same file name, so the second case passes only if the whole path
        // is compared and not just the name.
        const QString program = c.listed ? world.programFile() : QString("/usr/bin/tanvolet");
        ASSERT_TRUE(writeFile(dpkg.filePath("tanvolet.list"),
            ("/.\n/usr\n/usr/bin\n" + program + "\n/usr/bin/yenilemat\n/usr/share/doc/tanvolet\n").toUtf8()));
        UpdateSetup setup = world.setup();
        setup.packageFileList = dpkg.filePath("tanvolet.list");
        Updating r(setup);
        ASSERT_TRUE(r.run->load());
        r.view.onMessage = [] {};
        r.run->cmdGuncelle_Click();
        if (c.listed) {
            ASSERT_TRUE(r.settle());
            ASSERT_EQ(r.view.messages.size(), 1u);
            EXPECT_TRUE(r.view.messages[0].text.startsWith(
                "Programın klasörüne yazılamıyor: " + world.program.path()))
                << r.view.messages[0].text.toStdString();
            // The updater still exists at this point, so a lock file would be seen here too, as
            // would a backup folder or a download.
            EXPECT_EQ(
                QDir(world.program.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                QStringList { "tanvolet" });
            EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.2");
            EXPECT_TRUE(uploadedCopy(world, "ataturk-lisesi").isEmpty());
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return r.ended; }, 30000));
            EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.5");
        }
    }
}

namespace {

// The whole update against Debian's vsftpd, which requires FTPS of every login and transfer when tls.
template <bool Tls> void updateAgainstVsftpd()
{
    BasicUpdateWorld<VsftpdServerOf<Tls>> world;
    ASSERT_NE(world.ftp.port(), 0) << world.ftp.log().toStdString();
    ASSERT_TRUE(world.keysMade);
    const QByteArray old = readFile(world.programFile());
    world.announce("9.1.0.5");
    ASSERT_TRUE(world.publish("9.1.0.5", { "tanvolet=" + QString::fromUtf8(fakeProgram("9.1.0.5")) }));
    world.ftp.handOver();
    UpdateSetup setup = world.setup();
    setup.caFile = world.ftp.caFile();
    // The fixture allows plain FTP for its simple test server; here that is taken back, so the TLS
    // run has no unencrypted way to fall back on.
    setup.servers.allowPlainFtp = false;
    if (!Tls) {
        // Without the setting, a server that cannot speak TLS gets neither the account nor the database.
        Updating refused(setup);
        ASSERT_TRUE(refused.run->load());
        refused.run->cmdGuncelle_Click();
        ASSERT_TRUE(refused.settle());
        ASSERT_EQ(refused.view.messages.size(), 1u);
        EXPECT_TRUE(refused.view.messages[0].text.contains("şifreli bağlantıyı (TLS) kabul etmedi"))
            << refused.view.messages[0].text.toStdString();
        // The server's log must not hold the account's password: the run has to give up before it
        // sends it.
        EXPECT_FALSE(world.ftp.log().contains("tol258"));
        EXPECT_EQ(readFile(world.programFile()), old);
        // The refused updater got a copy of the setup, so this change reaches just the next one.
        // The refused one is destroyed at the end of this block, before the next loads in the same
        // folder.
        setup.servers.allowPlainFtp = true;
    }
    Updating r(setup);
    ASSERT_TRUE(r.run->load());
    r.run->cmdGuncelle_Click();
    ASSERT_TRUE(r.settle());
    ASSERT_TRUE(r.view.messages.empty())
        << r.view.messages.front().text.toStdString() << world.ftp.log().toStdString();
    EXPECT_TRUE(r.run->installedNew());
    EXPECT_EQ(fileVersion(world.programFile()), "9.1.0.5");
    EXPECT_EQ(readFile(world.program.filePath("Yedek/14122026_103005/tanvolet")), old);
    EXPECT_EQ(QFileInfo(uploadedCopy(world, "ataturk-lisesi")).fileName(), "_2612141030.arj");
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo::exists(world.program.filePath("baslatildi")); }, 5000));
    if (Tls) {
        // The login after the TLS handshake, the transfers protected as well.
        const QString log = world.ftp.log();
        // 234 is the server's reply to AUTH TLS. Coming before USER, it shows that even the
        // account's name travelled encrypted; the reply to PROT below covers the data connections
        // in the same way.
        EXPECT_LT(log.indexOf("234 Proceed with negotiation."), log.indexOf("USER morva"))
            << log.toStdString();
        EXPECT_TRUE(log.contains("200 PROT now Private.")) << log.toStdString();
    }
}

} // namespace

TEST(UpdateRun, AWholeUpdateAgainstVsftpdOverTlsAndOverPlainFtpOnlyWhereAllowed)
{
    // vsftpd is a system program that may be missing or unusable on a machine, so the test is
    // skipped with the reason instead of failing.
    if (const QString why = VsftpdServer::unavailableReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    {
        SCOPED_TRACE("FTPS");
        // A failed ASSERT inside the helper leaves just the helper, so the plain FTP part below
        // still runs and reports its own result.
        updateAgainstVsftpd<true>();
    }
    {
        SCOPED_TRACE("plain FTP");
        updateAgainstVsftpd<false>();
    }
}
