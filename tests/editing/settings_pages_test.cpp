#include "bell/amplifier/amplifier_controller.h"
#include "bell/audio/player_control.h"
#include "bell/editing/hakkinda_page.h"
#include "bell/editing/sound_file_picker.h"
#include "bell/engine/bell_engine.h"
#include "bell/engine/live_levels.h"
#include "bell/store/institution.h"
#include "bell/store/profile_operations.h"
#include "bell/windows/appearance.h"
#include "tests/support/printers.h"
#include "tests/support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

const QString kSettingsColumns
    = "DERSTECAL, ARADACAL, DERSBASLADI, OGRTBASLADI, DERSBITTI, DERSBASLADIPATH,"
      " OGRTBASLADIPATH, DERSBITTIPATH, DERSSEVIYE, ARASEVIYE, OGRNSEVIYE,"
      " OGRTSEVIYE, DERSBITTISEVIYE, ZILCALMA, SIMDI, OGRNZILSURESI, OGRTZILSURESI,"
      " BITTIZILSURESI, OGRNZILSURESIANONS, OGRTZILSURESIANONS, BITTIZILSURESIANONS,"
      " OGRNSEVIYEANONS, OGRTSEVIYEANONS, DERSBITTISEVIYEANONS, DERSBASLADIPATHANONS,"
      " OGRTBASLADIPATHANONS, DERSBITTIPATHANONS, DERSBASLADIANONS, OGRTBASLADIANONS,"
      " DERSBITTIANONS, ARASONCALAN, DERSSONCALAN, SIMDISEVIYE, SIMDIGSEVIYE";
const QString kConstantColumns = "OTOANFI, COMPORT, AMFIBEKLEME, CIN, OTOMATIK, HAFTAICI, HAFTASONU, "
                                 "ZEMINRENGI, DUGMERENGI, GRUPZEMINRENGI";

// The window on a database with three profiles: the main one in force and two more with rows of their own.
struct ThreeProfiles : WindowFixture
{
    ThreeProfiles()
        : WindowFixture(true, [](WindowFixture& w) {
            // The first start's main profile, then two copies of its settings row under other names.
            bool created = false;
            createMainProfileOnFirstStart(w.db, &created);
            for (const char* name : { "Yaz Okulu", "Sınav'lar" }) {
                w.db.run("INSERT INTO TABLEDUZEN (DUZEN,DUZENBASLANGIC,DUZENBITIS,ANADUZEN) VALUES "
                         "(?, '01.01.2000', '01.01.2100', '-')",
                    { QString::fromUtf8(name) });
                w.db.run("INSERT INTO TABLEAYARLAR SELECT * FROM TABLEAYARLAR WHERE DUZEN = 'Ana Düzen'");
                w.db.run(
                    "UPDATE TABLEAYARLAR SET DUZEN = ? WHERE rowid = (SELECT MAX(rowid) FROM TABLEAYARLAR)",
                    { QString::fromUtf8(name) });
            }
        })
    { }
    QStringList row(const QString& columns, const QString& profile) const
    {
        return queryRows(folder.databasePath(),
            QString("SELECT %1 FROM TABLEAYARLAR WHERE DUZEN = ?").arg(columns), { profile });
    }
};

} // namespace

TEST(AyarlarPage, BoxRulesFollowTheUsersClicks)
{
    WindowFixture f;
    auto* bell = f.child<QCheckBox>("chkDersBasladi");
    auto* announce = f.child<QCheckBox>("chkDersBasladiAnons");
    auto* exitBell = f.child<QCheckBox>("chkDersBitti");
    auto* exitAnnounce = f.child<QCheckBox>("chkDersBittiAnons");
    ASSERT_TRUE(bell->isChecked());

    // An announcement needs its bell: ticking it ticks the bell and opens both pickers.
    exitBell->click();
    EXPECT_FALSE(f.child<QPushButton>("cmdDersBitti")->isEnabled());
    exitAnnounce->click();
    EXPECT_TRUE(exitBell->isChecked());
    EXPECT_TRUE(f.child<QPushButton>("cmdDersBitti")->isEnabled());
    EXPECT_TRUE(f.child<QPushButton>("cmdDersBittiAnons")->isEnabled());
    exitAnnounce->click();
    EXPECT_FALSE(f.child<QPushButton>("cmdDersBittiAnons")->isEnabled());
    EXPECT_TRUE(exitBell->isChecked());

    // Clearing a bell clears its announcement and closes both pickers.
    announce->click();
    ASSERT_TRUE(announce->isChecked());
    bell->click();
    EXPECT_FALSE(announce->isChecked());
    EXPECT_FALSE(f.child<QPushButton>("cmdDersBasladi")->isEnabled());
    EXPECT_FALSE(f.child<QPushButton>("cmdDersBasladiAnons")->isEnabled());

    // Music between the bells is greyed with break music off, but keeps its value.
    auto* between = f.child<QCheckBox>("chkZilCalma");
    between->click();
    ASSERT_TRUE(between->isChecked());
    f.child<QCheckBox>("chkAradaCal")->click();
    EXPECT_FALSE(between->isEnabled());
    EXPECT_TRUE(between->isChecked());

    // On the constants page the two day boxes follow automatic operation, which a load always clears.
    auto* weekdays = f.child<QCheckBox>("chkHaftaici");
    EXPECT_FALSE(f.child<QCheckBox>("chkOtomatik")->isChecked());
    EXPECT_FALSE(weekdays->isEnabled());
    f.child<QCheckBox>("chkOtomatik")->click();
    EXPECT_TRUE(weekdays->isEnabled() && f.child<QCheckBox>("chkHaftasonu")->isEnabled());
}

TEST(AyarlarKaydet, WritesTheWorkingProfilesRowAndNothingElse)
{
    ThreeProfiles f;
    const QStringList othersBefore = f.row("*", "Yaz Okulu") + f.row("*", "Sınav'lar");
    const QStringList constantsBefore = f.row(kConstantColumns, "Ana Düzen");
    const QString tune = f.soundFile("Öğretmen'in Zili.wav");

    f.child<QCheckBox>("chkDersteCal")->click();
    f.child<QCheckBox>("chkZilCalma")->click();
    f.child<QCheckBox>("chkAradaCal")->click();
    f.child<QCheckBox>("chkDersBittiAnons")->click();
    f.child<QLineEdit>("txtDersBittiAnons")->setText(tune);
    f.child<QComboBox>("cmbOgrnCalSuresi")->setCurrentText("50");
    f.child<QComboBox>("cmbCikisCalSuresiAnons")->setCurrentText("Orjinal");
    f.child<QComboBox>("cmbOgretmenCalSuresi")->setCurrentText("4");
    f.child<QSlider>("SesOgrt")->setValue(10);
    f.child<QSlider>("SesDersBittiAnons")->setValue(0);
    f.child<QSlider>("SesAra")->setValue(2);
    f.child<QSlider>("SesIstiklal")->setValue(3);
    f.child<QSlider>("SesGSimdi")->setValue(6);
    // Where today's music lists have got to is saved with the settings.
    f.window->schedule().AraSonCalan = 4;
    f.window->schedule().DersSonCalan = 9;
    f.click("cmdAyarKaydet");

    const QStringList row = f.row(kSettingsColumns, "Ana Düzen");
    ASSERT_EQ(row.size(), 1);
    // The delivered bells' files are not in this folder: their boxes load empty and save empty.
    EXPECT_EQ(row[0],
        QStringList({ "1", "0", "1", "1", "1", "", "", "", "7", "2", "7", "10", "7", "1", "", "15", "4", "0",
                        "0", "0", "0", "7", "7", "0", "", "", tune, "0", "0", "1", "4", "9", "3", "6" })
            .join('|'));
    EXPECT_EQ(f.row("*", "Yaz Okulu") + f.row("*", "Sınav'lar"), othersBefore);
    EXPECT_EQ(f.row(kConstantColumns, "Ana Düzen"), constantsBefore);
    ASSERT_FALSE(f.messages.shown.isEmpty());
    EXPECT_EQ(f.messages.shown.last().text, "Ayarlar Kaydedildi.");
    EXPECT_EQ(f.messages.shown.last().style, 64);
    EXPECT_EQ(f.messages.shown.last().title, "Kayıt Tamamlandı");
    // The work list is today's again, with the announcement after the exit bells.
    EXPECT_TRUE(f.log.contains("work list rebuilt"));

    // A reload shows what was stored.
    f.window->Form_Load();
    EXPECT_EQ(f.child<QComboBox>("cmbOgrnCalSuresi")->currentText(), "50");
    EXPECT_EQ(f.child<QLineEdit>("txtDersBittiAnons")->text(), tune);
    EXPECT_EQ(f.child<QPushButton>("cmdDersBittiAnons")->text(), "Değiştir");
    EXPECT_EQ(f.child<QPushButton>("cmdDersBittiAnons")->toolTip(), tune);
    EXPECT_TRUE(f.child<QCheckBox>("chkZilCalma")->isChecked());
    EXPECT_FALSE(f.child<QCheckBox>("chkZilCalma")->isEnabled());
}

TEST(AyarlarKaydet, WhileAnotherProfileIsEditedWritesThatOneAndTodaysBellsKeepTheirOwn)
{
    ThreeProfiles f;
    const QStringList mainBefore = f.row("*", "Ana Düzen");
    const WorkList today = f.window->schedule().workList;
    f.child<QComboBox>("cmbDuzenler")->setCurrentText("Sınav'lar");
    f.click("cmdDuzenAyariBasla");
    EXPECT_EQ(f.window->windowTitle(), "TANVOLET - Versiyon : 1.0.0.0 - Sınav'lar DÜZENİ AYARLANIYOR !");
    EXPECT_EQ(f.child<QPushButton>("cmdDuzenAyariBasla")->text(), "Düzen Ayarını Bitir");

    f.child<QSlider>("SesOgrn")->setValue(3);
    f.click("cmdAyarKaydet");
    EXPECT_EQ(f.row("OGRNSEVIYE", "Sınav'lar"), QStringList { "3" });
    EXPECT_EQ(f.row("*", "Ana Düzen"), mainBefore);
    ASSERT_FALSE(f.messages.shown.isEmpty());
    EXPECT_EQ(f.messages.shown.last().text, "Sınav'lar Düzeni İçin Ayarlar Kaydedildi.");
    // Today's bells go on with today's list and levels while another profile is edited.
    EXPECT_EQ(f.window->schedule().workList, today);
    EXPECT_EQ(f.window->schedule().models.settings.SesOgrn, 7);

    f.click("cmdDuzenAyariBasla");
    EXPECT_EQ(f.window->windowTitle(), "TANVOLET - Versiyon : 1.0.0.0 - Ana Düzen Düzeni Kullanılıyor");
    EXPECT_EQ(f.child<QSlider>("SesOgrn")->value(), 7);
    EXPECT_FALSE(f.window->schedule().DuzenAyarModu);
}

TEST(ProfileOperationsInTheWindow, ThoseThatLeaveTodaysProfileInForceLetTodaysBellRingToItsEnd)
{
    const struct
    {
        const char* what;
        std::function<void(WindowFixture&)> operation;
        QStringList profiles; // the list afterwards
    } cases[] = {
        { "editing started", [](WindowFixture& f) { f.click("cmdDuzenAyariBasla"); },
            { "Ana Düzen", "Yaz Okulu" } },
        { "profile copied",
            [](WindowFixture& f) {
                f.messages.inputs.push_back(QString("Ana Düzen'in Kopyası"));
                f.click("cmdDuzeniFarkliKaydet");
            },
            { "Ana Düzen", "Yaz Okulu", "Ana Düzen'in Kopyası" } },
        { "another profile deleted",
            [](WindowFixture& f) {
                f.child<QComboBox>("cmbDuzenler")->setCurrentText("Yaz Okulu");
                f.messages.answers.push_back(MesajEvet);
                f.click("cmdDuzeniSil");
            },
            { "Ana Düzen" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString bell;
        WindowFixture f(true, [&](WindowFixture& w) {
            bell = w.soundFile("zil.wav");
            bool created = false;
            ASSERT_TRUE(createMainProfileOnFirstStart(w.db, &created));
            ASSERT_TRUE(createProfile(w.db, "Yaz Okulu"));
            ASSERT_TRUE(execSql(w.folder.databasePath(),
                "UPDATE TABLESAATCRS SET OGRN1 = '09:16', SAATCHECK = '1000';"
                "UPDATE TABLEAYARLAR SET DERSBASLADI = 1, DERSBASLADIPATH = '"
                    + bell + "'"));
        });
        f.clock.advance(61 * 1000);
        ASSERT_EQ(f.player.plays().size(), 1);
        ASSERT_EQ(f.player.state(), Player::State::Playing);

        // The bell lasts three seconds; a second into it the operation is done.
        f.clock.advance(1000);
        c.operation(f);
        QStringList listed;
        auto* combo = f.child<QComboBox>("cmbDuzenler");
        for (int i = 0; i < combo->count(); ++i)
            listed << combo->itemText(i);
        EXPECT_EQ(listed, c.profiles);
        EXPECT_EQ(f.player.state(), Player::State::Playing);
        EXPECT_EQ(f.player.currentSource(), bell);
        EXPECT_EQ(f.player.plays().size(), 1);
    }
}

TEST(SabitleriKaydet, WritesTheConstantsToEveryProfilesRowAndColoursComeBackAtTheNextLoad)
{
    ThreeProfiles f;
    const QStringList soundsBefore = f.row(kSettingsColumns, "Yaz Okulu");
    f.child<QCheckBox>("chkOtoAnfi")->click();
    f.child<QComboBox>("cmbComPort")->setCurrentIndex(20);
    f.child<QComboBox>("cmbAmfiBekleme")->setCurrentText("15");
    f.child<QCheckBox>("ChkCin")->click();
    EXPECT_EQ(f.messages.shown.last().title, "Cin/Simge Seçimi");
    EXPECT_EQ(f.messages.shown.last().text,
        "Seçtiğiniz işlem programı kapatıp yeniden açtığınızda etkin olacaktır.");
    EXPECT_EQ(f.messages.shown.last().style, 64);
    f.child<QCheckBox>("chkOtomatik")->click();
    f.child<QCheckBox>("chkHaftasonu")->click();
    // A pure red page: stored with red in the low byte.
    f.dialogs.colours.push_back(QColor(255, 0, 0));
    f.click("cmdZeminRengi");
    f.click("cmdSabitleriKaydet");

    for (const char* profile : { "Ana Düzen", "Yaz Okulu", "Sınav'lar" }) {
        SCOPED_TRACE(profile);
        EXPECT_EQ(f.row(kConstantColumns, QString::fromUtf8(profile)),
            QStringList { "1|20|11|1|1|0|1|255|8438015|12640511" });
    }
    EXPECT_EQ(f.row(kSettingsColumns, "Yaz Okulu"), soundsBefore);
    EXPECT_EQ(f.messages.shown.last().text, "Sabitler Kaydedildi.");
    EXPECT_EQ(f.messages.shown.last().style, 64);

    // Reset without a save: the built-in colours now, the stored ones after the next load.
    auto* page = f.child<QWidget>("AyarlarPage");
    auto* save = f.child<QPushButton>("cmdAyarKaydet");
    auto* group = f.child<QGroupBox>("FrameZeminAyrac_0");
    f.click("cmdRenkleriSifirla");
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(255, 255, 128));
    EXPECT_EQ(save->palette().color(QPalette::Button), QColor(255, 192, 128));
    EXPECT_EQ(group->palette().color(QPalette::Window), QColor(255, 224, 192));
    f.window->Form_Load();
    EXPECT_EQ(page->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(save->palette().color(QPalette::Button), QColor(255, 192, 128));
    // A load never starts automatic operation, and the constants page shows the stored port and wait.
    EXPECT_FALSE(f.child<QCheckBox>("chkOtomatik")->isChecked());
    EXPECT_EQ(f.child<QComboBox>("cmbComPort")->currentText(), "USB");
    EXPECT_EQ(f.child<QComboBox>("cmbAmfiBekleme")->currentText(), "15");
}

TEST(Colours, ColourButtonsChangeTheirRoleOnlyAndACancelChangesNothing)
{
    WindowFixture f;
    auto* page = f.child<QWidget>("SabitlerPage");
    auto* button = f.child<QPushButton>("cmdSabitleriKaydet");
    auto* group = f.child<QGroupBox>("fraOtoAmfi");
    const QColor pageBefore = page->palette().color(QPalette::Window);
    const QColor groupBefore = group->palette().color(QPalette::Window);
    f.click("cmdDugmeRengi"); // cancelled
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(255, 192, 128));
    EXPECT_EQ(f.dialogs.coloursOffered.value(0), QColor(255, 192, 128));
    f.dialogs.colours.push_back(QColor(10, 20, 30));
    f.click("cmdDugmeRengi");
    EXPECT_EQ(button->palette().color(QPalette::Button), QColor(10, 20, 30));
    EXPECT_EQ(f.child<QPushButton>("cmdMenu_0")->palette().color(QPalette::Button), QColor(10, 20, 30));
    EXPECT_EQ(page->palette().color(QPalette::Window), pageBefore);
    EXPECT_EQ(group->palette().color(QPalette::Window), groupBefore);
    EXPECT_EQ(f.window->appearance().colours().buttons, QString::number(10 | 20 << 8 | 30 << 16));
}

TEST(Colours, StoredTextsReadInBothFormsAndAnythingElseIsNoColour)
{
    const struct
    {
        const char* text;
        QColor colour;
    } cases[] = {
        { "8454143", QColor(255, 255, 128) },
        { "&H80FFFF", QColor(255, 255, 128) },
        { "&hc0e0ff", QColor(255, 224, 192) },
        { " 255 ", QColor(255, 0, 0) },
        { "16711680", QColor(0, 0, 255) },
        { "", QColor() },
        { "kırmızı", QColor() },
        { "-1", QColor() },
        { "16777216", QColor() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(colourFromStored(QString::fromUtf8(c.text)), c.colour);
        if (c.colour.isValid()) {
            EXPECT_EQ(colourFromStored(storedFromColour(c.colour)), c.colour);
        }
    }
}

TEST(SoundPickers, RememberTheBellsFolderAndTakeAnyFileName)
{
    WindowFixture f;
    // A folder with Turkish letters and a quote in its name and in the file's.
    const QString folder = f.folder.path() + "/Okul'un Sesleri/";
    QDir().mkpath(folder);
    const QString bell = folder + "Öğrenci'nin Zili.wav";
    writeFile(bell, {});
    auto* box = f.child<QLineEdit>("txtDersBasladi");
    const QString before = box->text();

    f.click("cmdDersBasladi"); // cancelled
    EXPECT_EQ(box->text(), before);
    EXPECT_EQ(f.dialogs.titlesAsked.value(0), "Ses Dosyanızı Seçiniz");
    // The classic types first, then those the test machine's GStreamer plays, in either case.
    EXPECT_EQ(f.dialogs.filtersAsked.value(0),
        "Ses Dosyaları(*.mb4,*.vb4,*.db4,*.mp3,*.wav,*.mid,*.ogg,*.oga,*.opus,*.flac,*.m4a,*.aac) (*.mb4 "
        "*.vb4 *.db4 *.mp3 *.wav *.mid *.ogg *.oga *.opus *.flac *.m4a *.aac *.MB4 *.VB4 *.DB4 *.MP3 *.WAV "
        "*.MID *.OGG *.OGA *.OPUS *.FLAC *.M4A *.AAC)");

    f.dialogs.files.push_back(bell);
    f.click("cmdDersBasladi");
    EXPECT_EQ(box->text(), bell);
    EXPECT_EQ(f.child<QPushButton>("cmdDersBasladi")->toolTip(), bell);
    EXPECT_EQ(f.settings.value("Tanvolet", "SesDosyasiYeri", "DersBasladi"), folder);
    EXPECT_TRUE(f.messages.shown.isEmpty());

    // The announcement's picker starts there and remembers nothing of its own.
    f.child<QCheckBox>("chkDersBasladiAnons")->click();
    f.dialogs.files.push_back(f.soundFile("anons.wav"));
    f.click("cmdDersBasladiAnons");
    EXPECT_EQ(f.dialogs.foldersAsked.last(), folder);
    EXPECT_EQ(f.settings.value("Tanvolet", "SesDosyasiYeri", "DersBasladi"), folder);

    // The anthem's picker has a key of its own and makes the file the anthem at once.
    f.dialogs.files.push_back(bell);
    f.click("cmdSimdiPath");
    EXPECT_EQ(f.settings.value("Tanvolet", "SesDosyasiYeri", "Simdi"), folder);
    EXPECT_EQ(f.window->schedule().IstiklalDosyasi, bell);
    EXPECT_EQ(f.child<QPushButton>("cmdSimdiPath")->text(), "Değiştir");

    f.click("cmdAyarKaydet");
    EXPECT_EQ(queryRows(f.folder.databasePath(), "SELECT DERSBASLADIPATH, SIMDI FROM TABLEAYARLAR"),
        QStringList { bell + "|" + bell });
}

TEST(PlayButtons, PlayTheirFileAtTheirLevelAndDurationAndStopGoesOn)
{
    WindowFixture f;
    f.dialogs.files.push_back(f.soundFile("öğretmen.wav"));
    f.click("cmdOgrtBasladi");
    f.child<QSlider>("SesOgrt")->setValue(4);
    f.child<QComboBox>("cmbOgretmenCalSuresi")->setCurrentText("2");
    f.click("cmdOgrtBasladiCal");
    f.clock.advance(500);
    ASSERT_FALSE(f.player.plays().isEmpty());
    EXPECT_EQ(f.player.plays().last().path, f.child<QLineEdit>("txtOgrtBasladi")->text());
    EXPECT_EQ(f.player.plays().last().volume, 40);
    EXPECT_TRUE(f.log.contains("hold 2"));

    // "Durdur" ends the sound and its hold: nothing starts it again.
    const qsizetype plays = f.player.plays().size();
    f.click("cmdDurdurMediaPlayer");
    f.clock.advance(5000);
    EXPECT_NE(f.player.state(), Player::State::Playing);
    EXPECT_EQ(f.player.plays().size(), plays);

    // The sound-card test plays its built-in file at full level.
    f.click("cmdSesKartiTest_1");
    f.clock.advance(500);
    EXPECT_EQ(QFileInfo(f.player.plays().last().path).fileName(), "test.mid");
    EXPECT_EQ(f.player.plays().last().volume, 100);
}

TEST(PlayButtons, DurdurLeavesABellThatWaitsForTheAmplifierWaiting)
{
    QString bell;
    WindowFixture f(true, [&](WindowFixture& w) {
        bell = w.soundFile("zil.wav");
        // The student bell at 09:16; the amplifier settles for 10 seconds after it is confirmed on.
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLESAATCRS SET OGRN1 = '09:16', BITIR1 = '09:50', SAATCHECK = '1010';"
            "UPDATE TABLEAYARLAR SET OTOANFI = 1, AMFIBEKLEME = '10', ARADACAL = 0, DERSBASLADIPATH = '"
                + bell + "', DERSBITTIPATH = '" + bell + "'"));
    });
    f.clock.advance(61 * 1000);
    ASSERT_TRUE(f.window->amplifier().isOn());
    ASSERT_TRUE(f.player.plays().isEmpty());

    // Nothing plays yet: the stop button has nothing to end, and the bell still waits for the amplifier.
    f.click("cmdDurdurMediaPlayer");
    f.clock.advance(5000);
    EXPECT_TRUE(f.player.plays().isEmpty());
    f.clock.advance(10000);
    ASSERT_EQ(f.player.plays().size(), 1);
    EXPECT_EQ(f.player.plays()[0].path, bell);
}

TEST(SoundPickers, TheAnthemPickedIsTodaysOnlyOutsideAnEditAndNeverReplacesAWaitingPlayNow)
{
    QString bell;
    WindowFixture f(true, [&](WindowFixture& w) {
        bell = w.soundFile("zil.wav");
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLEAYARLAR SET OTOANFI = 1, AMFIBEKLEME = '5', DERSBASLADIPATH = '" + bell + "'"));
    });
    const QString anthem = f.soundFile("marş.wav");
    const QString otherAnthem = f.soundFile("başka marş.wav");
    ASSERT_TRUE(createProfile(f.db, "Yaz Okulu"));
    f.window->Form_Load();

    // The student bell's "Çal" waits for the amplifier; an anthem picked meanwhile is the anthem from now on,
    // but the bell is what plays when the amplifier is ready.
    f.click("cmdDersBasladiCal");
    f.dialogs.files.push_back(anthem);
    f.click("cmdSimdiPath");
    f.clock.advance(10000);
    ASSERT_EQ(f.player.plays().size(), 1);
    EXPECT_EQ(f.player.plays().last().path, bell);
    EXPECT_EQ(f.window->schedule().IstiklalDosyasi, anthem);
    EXPECT_EQ(f.window->schedule().txtSimdi, anthem);

    // The anthem picked for a profile being edited is that profile's: today's anthem stays.
    f.child<QComboBox>("cmbDuzenler")->setCurrentText("Yaz Okulu");
    f.click("cmdDuzenAyariBasla");
    ASSERT_TRUE(f.window->schedule().DuzenAyarModu);
    f.dialogs.files.push_back(otherAnthem);
    f.click("cmdSimdiPath");
    EXPECT_EQ(f.child<QLineEdit>("txtSimdi")->text(), otherAnthem);
    EXPECT_EQ(f.window->schedule().IstiklalDosyasi, anthem);
    EXPECT_EQ(f.window->schedule().txtSimdi, anthem);
}

TEST(LiveLevels, ASliderChangesTheVolumeOnlyOfItsOwnSound)
{
    WindowFixture f;
    const QString student = f.soundFile("öğrenci.wav");
    const QString teacher = f.soundFile("öğretmen.wav");
    f.child<QLineEdit>("txtOgrtBasladi")->setText(teacher);
    PlayerControl& control = f.window->playerControl();
    using Source = ScheduleState::MusicSource;
    const struct
    {
        LevelSlider slider;
        QString sliderFile;
        QString playing; // what the player holds
        QString tag; // the protected file whose copy plays
        Source lastSong;
        bool acts;
    } cases[] = {
        { LevelSlider::SesOgrn, student, student, "", Source::None, true },
        { LevelSlider::SesOgrn, student, teacher, "", Source::None, false },
        { LevelSlider::SesOgrt, teacher, teacher, "", Source::Break, true },
        // A protected file: its own path is compared, not its copy's.
        { LevelSlider::SesIstiklal, "/muzik/marş.mb4", "/run/kopya/marş.mp3", "/muzik/marş.mb4", Source::None,
            true },
        { LevelSlider::SesIstiklal, "/run/kopya/marş.mp3", "/run/kopya/marş.mp3", "/muzik/marş.mb4",
            Source::None, false },
        // The browser's file is compared with what the player holds, the tag is not looked at.
        { LevelSlider::SesGSimdi, "/run/kopya/marş.mp3", "/run/kopya/marş.mp3", "/muzik/marş.mb4",
            Source::None, true },
        { LevelSlider::SesOgrn, "", "", "", Source::None, false },
        // The music sliders follow the list the last song came from, whatever plays now.
        { LevelSlider::SesAra, "", student, "", Source::Break, true },
        { LevelSlider::SesAra, "", student, "", Source::Lesson, false },
        { LevelSlider::SesDers, "", teacher, "", Source::Lesson, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sliderFile.toStdString() + " playing " + c.playing.toStdString());
        f.player.setSource(c.playing);
        f.player.tag = c.tag;
        EXPECT_EQ(sliderActsNow(c.slider, c.sliderFile, control, c.lastSong), c.acts);
    }

    // In the window: the teacher bell plays, the student slider leaves it alone, its own slider does not.
    f.player.tag.clear();
    f.player.setSource(teacher);
    f.player.play();
    f.player.setVolume(70);
    f.child<QSlider>("SesOgrn")->setValue(2);
    EXPECT_EQ(f.player.volume(), 70);
    f.child<QSlider>("SesOgrt")->setValue(9);
    EXPECT_EQ(f.player.volume(), 90);
}

TEST(LiveLevels, ALoadIsNoMoveOfTheSliders)
{
    QString bell;
    WindowFixture f(true, [&](WindowFixture& w) {
        bell = w.soundFile("zil.wav");
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLEAYARLAR SET DERSBASLADIPATH = '" + bell + "', OGRNSEVIYE = 7, SIMDI = '" + bell
                + "', SIMDISEVIYE = 7"));
    });
    ASSERT_TRUE(copyProfile(f.db, "Ana Düzen", "Yaz Okulu"));
    ASSERT_TRUE(execSql(f.folder.databasePath(),
        "UPDATE TABLEAYARLAR SET OGRNSEVIYE = 2, SIMDISEVIYE = 3 WHERE DUZEN = 'Yaz Okulu'"));
    f.window->Form_Load();
    f.click("cmdDersBasladiCal");
    f.clock.advance(500);
    ASSERT_EQ(f.player.volume(), 70);

    // Showing the edited profile's levels leaves today's bell as loud as it was.
    f.child<QComboBox>("cmbDuzenler")->setCurrentText("Yaz Okulu");
    f.click("cmdDuzenAyariBasla");
    ASSERT_EQ(f.child<QSlider>("SesOgrn")->value(), 2);
    EXPECT_EQ(f.player.volume(), 70);
    // The user's own move still acts on it.
    f.child<QSlider>("SesOgrn")->setValue(4);
    EXPECT_EQ(f.player.volume(), 40);
}

TEST(MasterVolume, TheSliderShowsTheOutputsLevelAtEveryLoadAndSetsIt)
{
    WindowFixture f;
    auto* slider = f.child<QSlider>("SliderWindowsGenel");
    // A Linux screen names the machine's own output, not Windows.
    EXPECT_EQ(slider->accessibleName(), "Bilgisayarın Genel Sesi");
    EXPECT_EQ(f.child<QGroupBox>("FrameZeminAyrac_7")->title(), "Bilgisayarın Genel Sesi");
    EXPECT_EQ(slider->value(), 5);
    EXPECT_TRUE(slider->isEnabled());
    EXPECT_TRUE(f.master.written.isEmpty()); // showing the level writes nothing back
    slider->setValue(8);
    EXPECT_EQ(f.master.current, 8);
    f.master.current = 3; // changed outside the program
    f.window->Form_Load();
    EXPECT_EQ(slider->value(), 3);
    // No mixer answers: the slider is greyed rather than showing a level that is not there.
    f.master.answers = false;
    f.window->Form_Load();
    EXPECT_FALSE(slider->isEnabled());
}

TEST(MasterVolume, ADragAsksTheMixerOnceWhenTheSliderIsLetGo)
{
    // A sound server that hangs costs a timeout per call: a drag over the steps must not make ten of them.
    WindowFixture f;
    auto* slider = f.child<QSlider>("SliderWindowsGenel");
    slider->setSliderDown(true);
    for (int level = 6; level <= 10; ++level)
        slider->setSliderPosition(level);
    EXPECT_TRUE(f.master.written.isEmpty());
    slider->setSliderDown(false);
    EXPECT_EQ(f.master.written, QList<int> { 10 });
}

TEST(AyarlarKaydet, WithNoProfileInForceWritesTheRowsOfNoProfile)
{
    // The only profile ended long ago; the settings row belongs to no profile (its owner is Null).
    WindowFixture f(true, [](WindowFixture& w) {
        w.db.run("INSERT INTO TABLEDUZEN VALUES ('Eski', '01.01.2020', '31.01.2020', '-')");
        w.db.run("UPDATE TABLEAYARLAR SET DUZEN = NULL");
    });
    ASSERT_EQ(f.window->schedule().DuzenSimdiki, "");
    f.child<QSlider>("SesOgrn")->setValue(2);
    f.click("cmdAyarKaydet");
    EXPECT_EQ(queryRows(f.folder.databasePath(), "SELECT OGRNSEVIYE FROM TABLEAYARLAR WHERE DUZEN IS NULL"),
        QStringList { "2" });
    EXPECT_EQ(f.messages.shown.last().text, "Ayarlar Kaydedildi.");
}

TEST(Saves, EitherSaveStopsTheBellsHoldAndTheAmplifiersRetriesAndPutsTheDayInStepAgain)
{
    for (const char* save : { "cmdAyarKaydet", "cmdSabitleriKaydet" }) {
        SCOPED_TRACE(save);
        {
            // A teacher bell tried from the page, cut after 2 seconds: the save ends it and its cut.
            WindowFixture f;
            f.dialogs.files.push_back(f.soundFile("öğretmen.wav"));
            f.click("cmdOgrtBasladi");
            f.child<QComboBox>("cmbOgretmenCalSuresi")->setCurrentText("2");
            f.click("cmdOgrtBasladiCal");
            f.clock.advance(500);
            ASSERT_TRUE(f.window->engine().TimerZilSuresi().isActive());
            f.log.lines.clear();
            f.click(save);
            EXPECT_FALSE(f.window->engine().TimerZilSuresi().isActive());
            EXPECT_NE(f.player.state(), Player::State::Playing);
            EXPECT_TRUE(f.log.contains("position set to item"));
        }
        {
            // A board that never confirms: the save stops the retries of the hand-made "on".
            WindowFixture f(true, [](WindowFixture& w) {
                ASSERT_TRUE(execSql(w.folder.databasePath(), "UPDATE TABLEAYARLAR SET OTOANFI = 1"));
            });
            f.board.setBehaviour(SimulatedBoard::Behaviour::Never);
            f.click("AnfiyiAcDugmesi");
            f.clock.advance(300);
            ASSERT_TRUE(f.window->amplifier().requestInProgress());
            f.click(save);
            EXPECT_TRUE(f.log.contains("amp retry cancelled by a save"));
            const QString sent = f.board.received();
            f.clock.advance(30000);
            EXPECT_EQ(f.board.received(), sent);
        }
    }
}

TEST(Saves, ASaveTheDatabaseRefusesWritesNothingAndSaysSo)
{
    const struct
    {
        const char* button;
        const char* message;
    } cases[] = { { "cmdAyarKaydet", "Ayarlar kaydedilemedi." },
        { "cmdSabitleriKaydet", "Sabitler kaydedilemedi." } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ThreeProfiles f;
        queryRows(f.folder.databasePath(),
            "CREATE TRIGGER fail BEFORE UPDATE ON TABLEAYARLAR WHEN NEW.DUZEN = 'Yaz Okulu' OR NEW.DUZEN = "
            "'Ana Düzen' BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
        const QString before = dumpDatabase(f.folder.databasePath());
        f.child<QSlider>("SesOgrn")->setValue(2);
        f.child<QCheckBox>("chkOtoAnfi")->click();
        f.log.lines.clear();
        f.click(c.button);
        // Not even the rows the database would have taken before the one it refused.
        EXPECT_EQ(dumpDatabase(f.folder.databasePath()), before);
        EXPECT_TRUE(f.log.contains("disk dolu"));
        EXPECT_FALSE(f.log.contains("work list rebuilt"));
        ASSERT_EQ(f.messages.shown.size(), 1);
        EXPECT_EQ(f.messages.shown[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(f.messages.shown[0].style, 16);
    }
}

TEST(SoundPickers, WithNoFolderRememberedTheyOpenTheUsersMusicFolderElseTheHomeFolder)
{
    // The user's folders are read from the configuration only outside Qt's test mode; the tests' HOME and
    // XDG_CONFIG_HOME are folders of their own (test_main.cpp).
    QStandardPaths::setTestModeEnabled(false);
    const QString userDirs = qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs";
    const QString music = QDir::homePath() + "/Müzik";
    struct Cleanup
    {
        QString file, folder;
        ~Cleanup()
        {
            QFile::remove(file);
            QDir(folder).removeRecursively();
            QStandardPaths::setTestModeEnabled(true);
        }
    } cleanup { userDirs, music };
    QDir().mkpath(QFileInfo(userDirs).path());
    ASSERT_TRUE(writeFile(userDirs, "XDG_MUSIC_DIR=\"$HOME/Müzik\"\n"));

    EXPECT_EQ(QDir::cleanPath(defaultSoundFolder()), QDir::cleanPath(QDir::homePath())); // not made yet
    ASSERT_TRUE(QDir().mkpath(music));
    EXPECT_EQ(QDir::cleanPath(defaultSoundFolder()), music);

    WindowFixture f;
    const struct
    {
        const char* button;
        const char* enable; // the box that opens the picker, when it is closed at first
    } pickers[] = { { "cmdDersBasladi", nullptr }, { "cmdOgrtBasladi", nullptr }, { "cmdDersBitti", nullptr },
        { "cmdSimdiPath", nullptr }, { "cmdDersBasladiAnons", "chkDersBasladiAnons" },
        { "cmdOgrtBasladiAnons", "chkOgrtBasladiAnons" }, { "cmdDersBittiAnons", "chkDersBittiAnons" } };
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.button);
        if (p.enable && !f.child<QPushButton>(p.button)->isEnabled())
            f.child<QCheckBox>(p.enable)->click();
        f.click(p.button); // cancelled
        ASSERT_FALSE(f.dialogs.foldersAsked.isEmpty());
        EXPECT_EQ(QDir::cleanPath(f.dialogs.foldersAsked.last()), music);
    }
}

TEST(HakkindaPage, TheWebLinkIsTheStoredAddressWhenItIsAWebPageAndTheInstitutionIsShown)
{
    const struct
    {
        const char* stored;
        const char* shown;
    } cases[] = {
        { "", "https://www.morvadelka.com.tr/" },
        { "https://okul.example/haberler/", "https://okul.example/haberler/" },
        { " http://okul.example ", "http://okul.example/" },
        // The desktop opens the link: a file, a program's scheme or no host is never behind it.
        { "file:///etc/passwd", "https://www.morvadelka.com.tr/" },
        { "javascript:alert(1)", "https://www.morvadelka.com.tr/" },
        { "https:///haberler", "https://www.morvadelka.com.tr/" },
        { "okul.example", "https://www.morvadelka.com.tr/" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        MemorySettingsStore settings;
        settings.setValue("Tanvolet", "Sunucular", "WebAdresi", QString::fromUtf8(c.stored));
        EXPECT_EQ(productWebAddress(settings), QString::fromUtf8(c.shown));
    }

    WindowFixture f(true, [](WindowFixture& w) {
        w.settings.setValue("Tanvolet", "Sunucular", "WebAdresi", "https://okul.example/a&b/");
        ASSERT_TRUE(saveInstitutionName(w.db, "ÇAĞLAYAN İLKOKULU"));
    });
    auto* link = f.child<QLabel>("lblWebAdresi");
    EXPECT_TRUE(link->openExternalLinks());
    EXPECT_EQ(link->text(), "<a href=\"https://okul.example/a&amp;b/\">https://okul.example/a&amp;b/</a>");
    EXPECT_EQ(f.child<QLabel>("lblKurumAdi")->text(), "ÇAĞLAYAN İLKOKULU");
    EXPECT_EQ(f.child<QLabel>("lblTesekkur")->text(), "TANVOLET'u tercih ettiğiniz için teşekkür ederiz");
    EXPECT_EQ(f.child<QLabel>("lblHaberler")->text(),
        "TANVOLET'dan son haberler ve en yeni zil melodileri için hemen tıklayınız :");
    EXPECT_EQ(f.child<QGroupBox>("fraKurum")->title(), "Ürün Sahibi Kurumun");
}
