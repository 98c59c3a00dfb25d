/*
 * Drives the bell program's window against local FTP and web servers to check how companion
 * programs, the support tool and the version notice are fetched, verified and started. A companion
 * test publishes signed archives, points the fixture's maker link at that server, installs an
 * older program file, presses the button and waits for the work to end. The results are read from
 * the fixture's recorded messages and started programs, from the files on disk and from a spy on
 * programEnding. The servers and the spy have to be in place before the press, since the press
 * starts the work they serve or record. The last tests use the real network link with temporary
 * folders instead of the fixture's recording one.
 */
#include "bell/engine/bell_engine.h"
#include "bell/startup/frm_liste.h"
#include "bell/windows/companion_refresh.h"
#include "bell/windows/frm_servis_guncelleme_progress.h"
#include "bell/windows/frm_yeni_versiyon_uyari.h"
#include "bell/windows/maker_link.h"
#include "common/ftp/versions.h"
#include "common/platform/settings_store.h"
#include "tests/support/archive_makers.h"
#include "tests/support/ftp_test_server.h"
#include "tests/support/printers.h"
#include "tests/support/signer.h"
#include "tests/support/vsftpd_server.h"
#include "tests/support/web_test_server.h"
#include "tests/support/window_fixture.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

QString companion(const QString& version)
{
    return QString("#!/bin/sh\n# TANVOLET-SURUM:%1\n").arg(version);
}

// The maker's file server with release folders of Yenilemat, each holding its signed archive.
template <typename Server = FtpTestServer> struct CompanionServer
{
    Server ftp;
    Signer signer;
    // Has to stay declared after signer: members are initialised in declaration order, and this
    // one calls makeKeys on it. Tests assert it before publishing, because signing needs the
    // "maker" key.
    bool keys = signer.makeKeys("maker");

    // comment: the signature's trusted comment; the release's own ("yenilemat 9.1.0.5") when empty.
    bool publish(const QString& version, const QStringList& entries, bool sign = true, QString comment = {})
    {
        if (comment.isEmpty())
            comment = "yenilemat " + version;
        const QString folder = "morva/Programlar/yenilemat/" + version;
        ftp.makeFolder(folder);
        const QString archive = ftp.path(folder + "/yenilemat.rar");
        // The short circuit matters: the archive must exist before it can be signed, and with sign
        // false the result is that of makeRar alone, leaving the release without a signature.
        const bool made
            = makeRar(archive, entries) && (!sign || signer.sign("maker", archive, false, comment));
        ftp.makeFolder(folder); // handed to the server's user, with what was put in it
        return made;
    }
    // Makes the fixture trust this server's own key and reach its port. It also reports a usable
    // internet, without which the button stops before the file server is of any use. Call it
    // before press.
    void pointAtMe(FakeMakerLink& maker) const
    {
        maker.makerServers.ftpPort = ftp.port();
        maker.makerServers.publicKey = signer.publicKeyText;
        maker.internetFast = true;
    }
};

// Presses a companion's button and waits until its work is over.
void press(WindowFixture& f, const QString& program)
{
    f.window->companionButton(program);
    // Both conditions are needed for the end of the work: the refresh no longer runs and the wait
    // cursor is gone. A timeout after 30 seconds is recorded as a failure but the test goes on to
    // its own checks.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !f.window->companionRefresh().running() && !QApplication::overrideCursor(); }, 30000));
    // Gives events still queued after the work a chance to run, so that late messages or signals
    // are seen by the checks that follow.
    QTest::qWait(50);
}

} // namespace

TEST(CompanionRefresh, TheNewestReleaseByTheWalksRuleIsFetchedCheckedAndStartedInTheProgramsPlace)
{
    CompanionServer server;
    ASSERT_TRUE(server.keys);
    // In the server's order; against 9.1.0.2 only 9.1.0.5 is newer (the third part is not compared).
    for (const QString version : { "9.1.0.1", "9.1.0.5", "9.1.5.2" })
        ASSERT_TRUE(server.publish(version, { "yenilemat=" + companion(version) }));
    WindowFixture f;
    server.pointAtMe(f.maker);
    const QString local = CompanionRefresh::programFile(f.maker.programFolder(), "Yenilemat");
    writeFile(local, companion("9.1.0.2").toUtf8());
    QSignalSpy ending(f.window.get(), &frmListe::programEnding);

    press(f, "Yenilemat");
    // value(0) yields a default message when the list is empty, so building the failure text does
    // not index an empty list.
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.value(0).text.toStdString();
    EXPECT_EQ(fileVersion(local), "9.1.0.5");
    EXPECT_TRUE(QFileInfo(local).isExecutable());
    EXPECT_EQ(f.maker.started, QStringList { local });
    // The bells ring on: the updater ends the program only to switch the new files in.
    EXPECT_EQ(ending.count(), 0);
    EXPECT_TRUE(f.window->engine().TimerZamanKontrol().isActive());
    // Neither the archive nor its signature is left beside the programs.
    EXPECT_TRUE(QDir(f.maker.programFolder()).entryList({ "*.rar", "*.minisig" }, QDir::Files).isEmpty());
    // The progress window outlives the refresh: it is still there to be asked for its caption, but
    // hidden once the work is over.
    frmServisGuncellemeProgress* window = f.window->companionRefresh().window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->updatingCaption(), "Yenilemat Güncelleniyor");
    EXPECT_TRUE(window->updatingShown());
    EXPECT_FALSE(window->isVisible());

    // Not installed: it counts as 1.0.0.0, so any release is newer.
    QFile::remove(local);
    QDir(server.ftp.path("morva/Programlar/yenilemat")).removeRecursively();
    ASSERT_TRUE(server.publish("1.0.0.7", { "yenilemat=" + companion("1.0.0.7") }));
    // Forgets the first start, so that the list below proves a second start and not the earlier
    // one.
    f.maker.started.clear();
    press(f, "Yenilemat");
    EXPECT_EQ(fileVersion(local), "1.0.0.7");
    EXPECT_EQ(f.maker.started, QStringList { local });
}

// Debian's vsftpd lists the release folders sorted by name, 1.0.0.10 before 1.0.0.7: the highest is fetched.
TEST(CompanionRefresh, AgainstVsftpdTheHighestReleaseIsFetchedWhateverTheListingsOrder)
{
    // A machine without a usable vsftpd skips the test with the reason instead of failing it.
    if (const QString why = VsftpdServer::unavailableReason(); !why.isEmpty())
        GTEST_SKIP() << why.toStdString();
    CompanionServer<VsftpdServerOf<false>> server;
    // Port 0 means that the server did not come up; its log is then the only useful explanation.
    ASSERT_NE(server.ftp.port(), 0) << server.ftp.log().toStdString();
    ASSERT_TRUE(server.keys);
    for (const QString version : { "1.0.0.7", "1.0.0.10" })
        ASSERT_TRUE(server.publish(version, { "yenilemat=" + companion(version) }));
    WindowFixture f;
    server.pointAtMe(f.maker);
    const QString local = CompanionRefresh::programFile(f.maker.programFolder(), "Yenilemat");
    writeFile(local, companion("1.0.0.2").toUtf8());
    press(f, "Yenilemat");
    EXPECT_TRUE(f.messages.shown.isEmpty()) << f.messages.shown.value(0).text.toStdString();
    EXPECT_EQ(fileVersion(local), "1.0.0.10") << server.ftp.log().toStdString();
    EXPECT_EQ(f.maker.started, QStringList { local });
}

TEST(CompanionRefresh, APackagedInstallationIsUpdatedByThePackageManagerAndTheBellsGoOn)
{
    // No file server is set up here: a packaged installation answers with a message and starts
    // nothing, even though the internet is reported as usable.
    WindowFixture f;
    f.maker.packaged = true;
    f.maker.internetFast = true;
    QSignalSpy ending(f.window.get(), &frmListe::programEnding);
    press(f, "Yenilemat");
    QTest::qWait(50);
    ASSERT_EQ(f.messages.shown.size(), 1);
    EXPECT_EQ(f.messages.shown[0].text,
        "Bu kurulum bilgisayarın paket yöneticisi ile güncellenir: yeni sürümü paket olarak kurunuz. Zil "
        "programı çalışmaya devam ediyor.");
    EXPECT_EQ(f.messages.shown[0].style, 64);
    EXPECT_TRUE(f.maker.started.isEmpty());
    EXPECT_EQ(ending.count(), 0);
    EXPECT_TRUE(f.window->engine().TimerZamanKontrol().isActive());
}

TEST(CompanionRefresh, ReleasesThatAreNotTheMakersAreNeverUnpackedOrRun)
{
    const struct
    {
        const char* what;
        bool sign;
        bool tamper;
        QStringList entries;
        const char* comment = ""; // the signature's trusted comment; empty: the release's own
    } cases[] = {
        { "unsigned", false, false, { "yenilemat=" + companion("9.1.0.5") } },
        { "tampered", true, true, { "yenilemat=" + companion("9.1.0.5") } },
        { "signed but climbing out", true, false, { "../yenilemat=" + companion("9.1.0.5") } },
        // The bell program changes only through the updater, with its backup and its switch that a power cut
        // cannot leave half done; a companion's archive is unpacked file by file in place.
        { "signed but replacing the bell program", true, false,
            { "yenilemat=" + companion("9.1.0.5"), "tanvolet=#!/bin/sh\n", "kapamat=#!/bin/sh\n" } },
        { "an older release's signed archive in its place", true, false,
            { "yenilemat=" + companion("9.1.0.5") }, "yenilemat 9.1.0.3" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A server and key pair of its own for each case keeps a release published for one case
        // from being found by the next.
        CompanionServer server;
        ASSERT_TRUE(server.keys);
        ASSERT_TRUE(server.publish("9.1.0.5", c.entries, c.sign, QString::fromUtf8(c.comment)));
        if (c.tamper) {
            const QString archive = server.ftp.path("morva/Programlar/yenilemat/9.1.0.5/yenilemat.rar");
            QByteArray bytes = readFile(archive);
            // Flips one bit of the tenth byte from the end, after signing. The archive keeps its
            // length and its name, so only a check of its contents against the signature can tell
            // the difference.
            bytes[bytes.size() - 10] = bytes[bytes.size() - 10] ^ 0x20;
            writeFile(archive, bytes);
        }
        WindowFixture f;
        server.pointAtMe(f.maker);
        const QString local = CompanionRefresh::programFile(f.maker.programFolder(), "Yenilemat");
        writeFile(local, companion("9.1.0.2").toUtf8());
        const QString bellProgram = QDir(f.maker.programFolder()).filePath("tanvolet");
        // A known content stands in the bell program's place, so that an archive entry named
        // tanvolet would show by replacing "eski".
        writeFile(bellProgram, "eski");
        QSignalSpy ending(f.window.get(), &frmListe::programEnding);
        press(f, "Yenilemat");
        EXPECT_EQ(readFile(bellProgram), "eski");
        EXPECT_FALSE(QFileInfo::exists(QDir(f.maker.programFolder()).filePath("kapamat")));
        ASSERT_EQ(f.messages.shown.size(), 1);
        EXPECT_EQ(f.messages.shown[0].style, 16);
        // Only the word for "was not run" is required, because the cases are refused for different
        // reasons.
        EXPECT_TRUE(f.messages.shown[0].text.contains("çalıştırılmadı"))
            << f.messages.shown[0].text.toStdString();
        EXPECT_EQ(fileVersion(local), "9.1.0.2");
        // The installed program is not started either. That differs from an archive that is merely
        // missing, where the old version is started.
        EXPECT_TRUE(f.maker.started.isEmpty());
        EXPECT_EQ(ending.count(), 0);
        // Looks one folder above the programs, which is where the entry "../yenilemat" would land
        // if its path were followed.
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(f.maker.programFolder()).dir().filePath("yenilemat")));
    }
}

TEST(CompanionRefresh, WithoutAUsableInternetOrAServerTheInstalledProgramDecides)
{
    {
        SCOPED_TRACE("slow internet");
        // internetFast is left as the fixture sets it, which counts as no usable connection.
        WindowFixture f;
        QSignalSpy ending(f.window.get(), &frmListe::programEnding);
        writeFile(
            CompanionRefresh::programFile(f.maker.programFolder(), "Alimat"), companion("1.0.0.0").toUtf8());
        press(f, "Alimat");
        ASSERT_EQ(f.messages.shown.size(), 1);
        EXPECT_EQ(f.messages.shown[0].text, "İnternet bağlantınız bulunamadı");
        EXPECT_EQ(f.messages.shown[0].title, "İnternet");
        EXPECT_EQ(f.messages.shown[0].style, 16);
        // Alimat is installed here and still not started: without internet the press ends at the
        // message, unlike with a silent file server below.
        EXPECT_TRUE(f.maker.started.isEmpty());
    }
    {
        SCOPED_TRACE("the file server does not answer: the installed program starts without a word");
        WindowFixture f;
        // The internet is usable but no test server is pointed at, so the release lookup fails and
        // the installed program is used.
        f.maker.internetFast = true;
        QSignalSpy ending(f.window.get(), &frmListe::programEnding);
        const QString local = CompanionRefresh::programFile(f.maker.programFolder(), "Verimat");
        writeFile(local, companion("1.0.0.0").toUtf8());
        press(f, "Verimat");
        EXPECT_TRUE(f.messages.shown.isEmpty());
        EXPECT_EQ(f.maker.started, QStringList { local });
        // Verimat takes the bell program's place, so programEnding is sent once. For Yenilemat the
        // count stays 0, because the bells must ring on until the updater switches files.
        EXPECT_EQ(ending.count(), 1);
    }
    {
        SCOPED_TRACE("no release folder; then nothing installed: the bell program goes on");
        CompanionServer server;
        WindowFixture f;
        server.pointAtMe(f.maker);
        QSignalSpy ending(f.window.get(), &frmListe::programEnding);
        // The server runs but holds no Alimat folder, and no Alimat is installed, so there is
        // nothing to fetch and nothing to fall back on.
        press(f, "Alimat");
        ASSERT_EQ(f.messages.shown.size(), 1);
        EXPECT_EQ(f.messages.shown[0].text, "Bir hata oluştu, lütfen daha sonra tekrar deneyiniz.");
        EXPECT_EQ(f.messages.shown[0].title, "UYARI");
        EXPECT_TRUE(f.maker.started.isEmpty());
        EXPECT_EQ(ending.count(), 0);
    }
    {
        SCOPED_TRACE("the release's archive is missing: the installed program is kept and started");
        CompanionServer server;
        server.ftp.makeFolder("morva/Programlar/yenilemat/9.1.0.5");
        WindowFixture f;
        server.pointAtMe(f.maker);
        const QString local = CompanionRefresh::programFile(f.maker.programFolder(), "Yenilemat");
        writeFile(local, companion("9.1.0.2").toUtf8());
        const QString bellProgram = QDir(f.maker.programFolder()).filePath("tanvolet");
        writeFile(bellProgram, "eski");
        QSignalSpy ending(f.window.get(), &frmListe::programEnding);
        press(f, "Yenilemat");
        EXPECT_EQ(readFile(bellProgram), "eski");
        EXPECT_FALSE(QFileInfo::exists(QDir(f.maker.programFolder()).filePath("kapamat")));
        ASSERT_EQ(f.messages.shown.size(), 1);
        EXPECT_EQ(f.messages.shown[0].text,
            "Morvadelka'e Yenilemat güncelleştirilemiyor, mevcut sürümle gönderilecektir?");
        EXPECT_EQ(f.messages.shown[0].style, 0);
        EXPECT_EQ(fileVersion(local), "9.1.0.2");
        EXPECT_EQ(f.maker.started, QStringList { local });
    }
}

TEST(VersionNotice, ShownOnceWhenTheMakersPageAnnouncesANewerProgram)
{
    const struct
    {
        const char* page;
        bool shown;
    } cases[] = { { "v=10.0.0.1", true }, { "v=1.0.0.1", true }, { "surum=1.1.0.0", true },
        { "v=1.0.5.0", false }, { "v=1.0.0.0", false }, { "v=100.0.0.1", false }, { "bakımda", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // The page is set in the setup function because the window already asks for it while
        // loading; set afterwards, it would miss the first question counted below.
        WindowFixture f(true, [&](WindowFixture& fixture) {
            fixture.maker.internetFast = true;
            fixture.maker.versionPage = QString::fromUtf8(c.page);
        });
        QTest::qWait(50);
        EXPECT_EQ(f.maker.versionQuestions, 1);
        // An assertion, since the text is read through this pointer next.
        ASSERT_EQ(f.window->versionNotice() != nullptr, c.shown);
        if (c.shown) {
            const QString version = QString::fromUtf8(c.page).section('=', 1);
            EXPECT_EQ(f.window->versionNotice()->text(),
                "Tanvolet Programının " + version + " Sürümü Mevcut.\nİndirmek İçin Tıklayınız.");
        }
        // A reload (a profile change, a new day) asks again, and a notice on the screen stays the only one.
        const frmYeniVersiyonUyari* notice = f.window->versionNotice();
        f.window->Form_Load();
        QTest::qWait(50);
        EXPECT_EQ(f.maker.versionQuestions, 2);
        // Compares the window itself, not its text: a second notice would have another address. In
        // the cases without a notice both sides are null.
        EXPECT_EQ(f.window->versionNotice(), notice);
    }
    {
        SCOPED_TRACE("no usable internet at the start: the page is asked at a later load once it is there");
        WindowFixture f(true, [](WindowFixture& fixture) { fixture.maker.versionPage = "v=10.0.0.1"; });
        QTest::qWait(50);
        EXPECT_EQ(f.maker.internetQuestions, 1);
        // The connection is asked first, and a negative answer keeps the page from being asked at
        // all.
        EXPECT_EQ(f.maker.versionQuestions, 0);
        EXPECT_EQ(f.window->versionNotice(), nullptr);
        f.maker.internetFast = true;
        f.window->Form_Load();
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.window->versionNotice() != nullptr; }, 5000));
        EXPECT_EQ(f.maker.versionQuestions, 1);
    }
}

// No file server is set up, so the click has to end in starting the installed updater, the same
// fallback as for the button.
TEST(VersionNotice, AClickRunsTheUpdateButtonAndStaysOpen)
{
    WindowFixture f(true, [](WindowFixture& fixture) {
        fixture.maker.internetFast = true;
        fixture.maker.versionPage = "v=10.0.0.1";
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.window->versionNotice() != nullptr; }, 5000));
    const QString updater = CompanionRefresh::programFile(f.maker.programFolder(), "Yenilemat");
    writeFile(updater, companion("1.0.0.0").toUtf8());
    QSignalSpy ending(f.window.get(), &frmListe::programEnding);
    // Sends the signal directly, which tests the connection to the update button without depending
    // on where the notice is on the screen.
    Q_EMIT f.window->versionNotice()->clicked();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !f.maker.started.isEmpty(); }, 30000));
    EXPECT_EQ(f.maker.started, QStringList { updater });
    QTest::qWait(50);
    EXPECT_EQ(ending.count(), 0); // the updater ends the program only for its switch
    EXPECT_NE(f.window->versionNotice(), nullptr);
}

TEST(SupportTool, OnlyASignedToolIsStartedAndAToolThatCannotBeHadIsSaidToBeSo)
{
    // One key pair serves all cases; only the web server and the window are new each time.
    Signer signer;
    ASSERT_TRUE(signer.makeKeys("maker"));
    const struct
    {
        const char* what;
        bool internet;
        bool publish;
        bool sign;
        bool started;
        const char* message; // the one message shown, if any
    } cases[]
        = { { "signed", true, true, true, true, nullptr }, { "unsigned", true, true, false, false, nullptr },
              { "not on the server", true, false, false, false,
                  "Destek programı sunucudan alınamadı, lütfen daha sonra tekrar deneyiniz." },
              { "no usable internet", false, true, true, false, "İnternet bağlantınız bulunamadı" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WebServer web;
        if (c.publish) {
            writeFile(web.root.filePath("yardimat"), "#!/bin/sh\n");
            if (c.sign) {
                // The signature covers the tool file itself, here not packed in an archive, and
                // its trusted comment names tool and version.
                ASSERT_TRUE(signer.sign("maker", web.root.filePath("yardimat"), false, "yardimat 3.1"));
            }
        }
        WindowFixture f;
        f.maker.makerServers.webBase = web.address("");
        f.maker.makerServers.publicKey = signer.publicKeyText;
        f.maker.internetFast = c.internet;
        const QString tool = QDir(f.maker.programFolder()).filePath("yardimat");
        // The old copy is not executable, so an executable file afterwards can only be the newly
        // fetched one.
        writeFile(tool, "an old copy");
        f.window->DestekAl();
        // The wait message is closed exactly once on each of the four paths, refusals included,
        // which makes it the common sign that the work is over.
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.messages.waitClosed == 1; }, 30000));
        QTest::qWait(20);
        EXPECT_EQ(f.messages.waitTexts, QStringList { "Lütfen Bekleyin" });
        if (c.message) {
            ASSERT_EQ(f.messages.shown.size(), 1);
            EXPECT_EQ(f.messages.shown[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(f.messages.shown[0].style, 16);
        } else {
            EXPECT_EQ(f.messages.shown.size(), c.started ? 0 : 1); // unsigned: the signature's message
        }
        EXPECT_EQ(f.maker.started, c.started ? QStringList { tool } : QStringList());
        // For the file's presence below: "signed" leaves the new tool, "no usable internet" leaves
        // the old copy untouched, and "unsigned" and "not on the server" leave no file.
        EXPECT_EQ(QFileInfo(tool).isExecutable(), c.started);
        // The old copy goes whenever the server was asked.
        EXPECT_EQ(QFileInfo::exists(tool), c.started || !c.internet);
    }
}

// A machine whose network comes up after the start: a missing connection is asked again at the next question
// (the next load's version check), a usable one holds for the run.
TEST(NetworkMakerLink, AMissingInternetIsTestedAgainAndAUsableOneHoldsForTheRun)
{
    QTemporaryDir program;
    QTemporaryDir data;
    MemorySettingsStore settings;
    NetworkMakerLink maker(settings, program.path(), data.path());
    QObject context;
    // The optional keeps "no answer yet" apart from the answer false. The callback writes to a
    // local variable, so the wait must see the answer before the function returns; on a timeout
    // the check fails and false is returned.
    const auto ask = [&] {
        std::optional<bool> verdict;
        maker.askInternet(&context, [&](bool fast) { verdict = fast; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return verdict.has_value(); }, 20000));
        return verdict.value_or(false);
    };
    // An address on this machine where the test starts no server, so the connection attempt fails.
    settings.setValue("Tanvolet", "Sunucular", "WebAdresi", "http://127.0.0.1:1/");
    EXPECT_FALSE(ask());
    WebServer web;
    ASSERT_GT(web.port, 0);
    // The link object stays the same, so the next answer shows that the address is read from the
    // settings again and that the earlier failure was not kept.
    settings.setValue("Tanvolet", "Sunucular", "WebAdresi", web.address(""));
    EXPECT_TRUE(ask());
    web.process.kill();
    // Waits until the process is really gone. Only then does a further positive answer prove that
    // it was remembered and not measured anew.
    web.process.waitForFinished();
    EXPECT_TRUE(ask());
}

// The bell program may run on a data folder of its own (--data-dir); a program it starts in its place, the
// updater above all, must find that same folder: the database it sends and the bell program it starts again.
TEST(NetworkMakerLink, AStartedProgramWorksOnTheBellProgramsDataFolder)
{
    QTemporaryDir program;
    QTemporaryDir data;
    const QString script = program.filePath("yenilemat");
    // Writes the environment variable and the working folder to a temporary name and renames it
    // when complete. The test waits for the final name to exist, so it cannot read a half-written
    // file.
    writeFile(script,
        "#!/bin/sh\n{ echo \"$TANVOLET_HOME\"; pwd; } > \"$0.tmp\" && mv \"$0.tmp\" \"$0.started\"\n");
    // A freshly written script lacks the execute permission it needs to be started directly.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    MemorySettingsStore settings;
    NetworkMakerLink maker(settings, program.path(), data.path());
    ASSERT_TRUE(maker.startProgram(script));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(script + ".started"); }, 10000));
    // The first line is the data folder handed over in TANVOLET_HOME, the second the working
    // folder, which has to be the program folder. With /a for programs and /b for data the file
    // reads /b, then /a.
    EXPECT_EQ(readFile(script + ".started"), (data.path() + "\n" + program.path() + "\n").toUtf8());
}
