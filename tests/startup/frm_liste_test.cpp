/*
 * Tests the main window together with its schedule, amplifier, pages and tray icon. Each test
 * builds a WindowFixture, which supplies the window, a database in a temporary folder, a manual
 * clock, a simulated player and relay board, and scripted answers to messages. The test then
 * clicks or moves the clock and looks at widgets, table rows, log lines and recorded plays. A
 * function handed to the fixture runs before the window loads, so whatever the load has to find
 * belongs there. The fixture's clock starts on Wednesday, 16 December 2026, shortly before 09:16.
 */
#include "bell/amplifier/external_control.h"
#include "bell/amplifier/simulated_board.h"
#include "bell/audio/embedded_resources.h"
#include "bell/audio/simulated_player.h"
#include "bell/editing/hakkinda_page.h"
#include "bell/engine/bell_engine.h"
#include "bell/engine/clock_sync_watcher.h"
#include "bell/startup/frm_liste.h"
#include "bell/store/database.h"
#include "bell/store/institution.h"
#include "bell/store/profile_operations.h"
#include "bell/store/schema_upgrade.h"
#include "bell/windows/accessible_names.h"
#include "common/platform/desktop_integration.h"
#include "common/platform/manual_clock.h"
#include "common/platform/settings_store.h"
#include "tests/support/fakes.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/scripted_message_service.h"
#include "tests/support/test_database.h"
#include "tests/support/window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSystemTrayIcon>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// A serial link whose device is not there.
class MissingPortLink final : public RelayLink
{
public:
    // The text set here comes back in the log line of the load, "serial port COM3 missing: no such
    // device". The error pointer is written without a check, so it must not be null.
    bool prepare(int, QString* error) override
    {
        *error = "no such device";
        return false;
    }
    bool send(bool) override { return false; }
    QString reply() override { return {}; }
    void close() override { }
};

// The simulated board behind a USB serial adapter that can be pulled out: nothing can be sent then.
class PullableLink final : public RelayLink
{
public:
    // Keeps only a reference, so the board has to outlive the link.
    explicit PullableLink(SimulatedBoard& board)
        : m_board(board)
    { }
    // Set by a test in mid-run. From then on sending fails and replies are empty, while prepare()
    // still goes to the board, as it does not look at this flag.
    bool gone = false;
    bool prepare(int n, QString* error) override { return m_board.prepare(n, error); }
    bool send(bool on) override { return !gone && m_board.send(on); }
    QString reply() override { return gone ? QString() : m_board.reply(); }
    void close() override { }

private:
    SimulatedBoard& m_board;
};

// Every column of the work list is as wide as its widest text, and the four fit the list.
void expectColumnsWhole(const QTreeWidget* list)
{
    int right = 0;
    for (int c = 0; c < 4; ++c) {
        // The header's caption counts as a text of its column, so the captions have to fit even
        // when the list has no items.
        int widest = list->fontMetrics().horizontalAdvance(list->headerItem()->text(c));
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->topLevelItem(i)->text(c)));
        EXPECT_GE(list->columnWidth(c), widest) << c;
        right += list->columnWidth(c);
    }
    // The viewport is the area inside the frame and beside a scroll bar, so a sum within its width
    // means that no column is cut off at the right.
    EXPECT_LE(right, list->viewport()->width());
}

} // namespace

TEST(frmListe, LoadShowsCaptionStatusInstitutionAndTodaysDayButton)
{
    WindowFixture f;
    EXPECT_EQ(f.window->windowTitle(), "TANVOLET - Versiyon : 1.0.0.0 - Ana Düzen Düzeni Kullanılıyor");
    EXPECT_EQ(f.child<QLabel>("lblStatus")->text(), "Morvadelka Bilgisayar Ltd.Şti.");
    EXPECT_EQ(f.child<QLabel>("lblKurumAdi")->text(), "OKUL ADI BELİRTİLMEMİŞ");
    // The buttons count from Monday as 0, so index 2 is Wednesday, the fixture's day. It stands
    // out by its larger type.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(f.child<QPushButton>(QString("cmdGun_%1").arg(i))->font().pointSize(), i == 2 ? 18 : 12)
            << i;
    // Loading does not show the window. Tests that look at the visibility of a control call show()
    // first, because a child of a hidden window is never visible.
    EXPECT_FALSE(f.window->isVisible());
}

TEST(frmListe, PageMenuSwitchesPagesAndTimetablePageAlwaysStartsWithTheDayButtons)
{
    WindowFixture f;
    auto* pages = f.child<QTabWidget>("SSTab1");
    const QStringList captions
        = { "Ayarlar", "Müzik Listesi", "Ders Saatleri", "Sabitler", "Anonslar", "Özel Günler", "Hakkında" };
    f.window->show();
    // Button, caption and page share one index, so this also fixes the order of the pages.
    for (int i = 0; i < 7; ++i) {
        auto* button = f.child<QPushButton>(QString("cmdMenu_%1").arg(i));
        EXPECT_EQ(button->text(), captions[i]);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(pages->currentIndex(), i);
        EXPECT_TRUE(button->isChecked());
    }

    // A day chosen puts its grid in place of the day buttons; the page menu brings the buttons back.
    auto* frame = f.child<QWidget>("Frame2");
    QTest::mouseClick(f.child<QPushButton>("cmdMenu_2"), Qt::LeftButton);
    QTest::mouseClick(f.child<QPushButton>("cmdGun_2"), Qt::LeftButton);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_FALSE(f.child<QPushButton>("cmdGun_2")->isVisible());
    // The timetable page is already open here, so the page index does not change. The return to
    // the day buttons must therefore follow from the click itself and not from a change of page.
    QTest::mouseClick(f.child<QPushButton>("cmdMenu_2"), Qt::LeftButton);
    EXPECT_FALSE(frame->isVisible());
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(f.child<QPushButton>(QString("cmdGun_%1").arg(i))->isVisible()) << i;
}

TEST(frmListe, OpeningSettingsOrMusicOrHidingBringsTodayBackIntoTheTimetable)
{
    WindowFixture f;
    // Written after the load, so the model does not know 08:15 yet. The value can appear there
    // only if the day is read from the database again.
    ASSERT_TRUE(execSql(f.folder.databasePath(), "UPDATE TABLESAATCRS SET OGRN1 = '08:15'"));
    const struct
    {
        int page; // -1: hide
        bool bringsToday;
    } cases[] = { { frmListe::Ayarlar, true }, { frmListe::MuzikListesi, true },
        { frmListe::Sabitler, false }, { frmListe::Hakkinda, false }, { -1, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        // A reference into the window's own schedule: the values planted here are the ones a
        // reload overwrites, and the checks below see the result in place.
        DayTimetable& day = f.window->schedule().models.day;
        day.lblGun = "Salı";
        day.rows[0].Ogrn = "07:00";
        // Hiding has no page number, so -1 selects it. It has to bring today back just as opening
        // the settings or the music list does.
        if (c.page < 0)
            f.window->onGizle();
        else
            f.window->SayfaAc(c.page);
        EXPECT_EQ(day.lblGun, c.bringsToday ? "Çarşamba" : "Salı");
        EXPECT_EQ(day.rows[0].Ogrn, c.bringsToday ? "08:15" : "07:00");
    }
}

TEST(frmListe, TrayMenuHoldsTheEntriesInOrderAndOpensPages)
{
    WindowFixture f;
    QStringList entries;
    // The object names are compared along with the texts because actions are looked up by them, as
    // "OzelGunler" is below. A changed name would break such a lookup without changing the menu's
    // looks.
    for (QAction* action : f.window->trayMenu()->actions())
        entries << (action->isSeparator() ? "-" : action->objectName() + "=" + action->text());
    EXPECT_EQ(entries,
        (QStringList { "mnuDestekAl=Destek Al", "Hakkinda=Hakkında", "OzelGunler=Özel Günler",
            "Anonslar=Anonslar", "Sabitler=Sabitler", "-", "DersSaatleri=Ders Saatleri",
            "MuzikListesi=Müzik Listesi", "ayarlar=Ayarlar", "-", "Cikis=Programı Kapat" }));
    EXPECT_EQ(f.window->trayIcon()->toolTip(), "Tanvolet");

    // The window has not been shown yet, so one entry has to do three things: show the window,
    // open the page and check the matching menu button.
    f.window->findChild<QAction*>("OzelGunler")->trigger();
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_EQ(f.window->currentPage(), frmListe::OzelGunler);
    EXPECT_TRUE(f.child<QPushButton>("cmdMenu_5")->isChecked());
}

TEST(frmListe, GuardedExitAsksAndOnlyYesEndsTheProgram)
{
    WindowFixture f;
    QSignalSpy ending(f.window.get(), &frmListe::programEnding);
    // Stands for a copy left in the schedule's work folder. It must survive a refused exit, since
    // the program goes on, and be gone after a confirmed one.
    QFile copy(QDir(f.window->schedule().workFolder).filePath("zil.mp3"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.close();
    f.window->SayfaAc(frmListe::Anonslar);

    // The scripted answer is taken by the next question, so it has to be set before the action
    // that asks.
    f.messages.answers = { MesajHayir };
    f.window->findChild<QAction*>("Cikis")->trigger();
    ASSERT_EQ(f.messages.shown.size(), 1);
    EXPECT_EQ(f.messages.shown[0].text,
        "Programı kapatırsanız ziller ve müzikler çalmayacaktır.\n"
        "Programı kapatmak istediğinize emin misiniz?");
    EXPECT_EQ(f.messages.shown[0].style, 308);
    EXPECT_EQ(f.messages.shown[0].title, "Programı Kapatma Onayı");
    // After "no" everything must be as before: no ending signal, the window open on the same page
    // and the work folder untouched.
    EXPECT_EQ(ending.count(), 0);
    EXPECT_TRUE(f.window->isVisible());
    EXPECT_EQ(f.window->currentPage(), frmListe::Anonslar);
    EXPECT_TRUE(copy.exists());

    f.messages.answers = { MesajEvet };
    f.window->onCikis();
    EXPECT_EQ(ending.count(), 1);
    EXPECT_FALSE(copy.exists());
    EXPECT_TRUE(f.log.contains("program closing"));
}

TEST(frmListe, HideAndForeignCloseKeepTheProgramRunningAndReachable)
{
    for (const bool tray : { true, false }) {
        SCOPED_TRACE(tray);
        WindowFixture f(tray);
        QSignalSpy ending(f.window.get(), &frmListe::programEnding);
        f.window->show();
        QTest::mouseClick(f.child<QPushButton>("cmdGizle"), Qt::LeftButton);
        // Without a tray icon a hidden window could not be brought back, so hiding only minimises
        // it there. Qt still counts a minimised window as visible, which is why both states equal
        // !tray.
        EXPECT_EQ(f.window->isVisible(), !tray);
        EXPECT_EQ(f.window->isMinimized(), !tray);

        f.window->showFromOutside();
        EXPECT_TRUE(f.window->isVisible());
        EXPECT_FALSE(f.window->isMinimized());
        // Closing from outside counts as hiding: it asks nothing and does not end the program.
        f.window->close();
        EXPECT_EQ(ending.count(), 0);
        EXPECT_TRUE(f.messages.shown.isEmpty());
    }
}

TEST(frmListe, WorkListWidensTheWindowOnWideScreensAndLiesOverThePagesOnNarrowOnes)
{
    WindowFixture f;
    auto* open = f.child<QToolButton>("ImgIsSirasiAc");
    auto* close = f.child<QToolButton>("ImgIsSirasiKapat");
    auto* list = f.child<QTreeWidget>("LVIs");
    f.window->show();
    // Sizes are written in units of 15 to the pixel, and the integer division drops the rest:
    // 10325 / 15 is 688 pixels for the folded window and 14145 / 15 is 943 for the widened one.
    EXPECT_EQ(f.window->width(), 10325 / 15);
    EXPECT_TRUE(open->isVisible());
    EXPECT_FALSE(close->isVisible());

    // The argument is the screen's width in the same units. The widened window needs 14145, which
    // 19200 can hold.
    f.window->showWorkList(19200);
    EXPECT_EQ(f.window->width(), 14145 / 15);
    EXPECT_FALSE(open->isVisible());
    EXPECT_TRUE(close->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_EQ(f.window->width(), 10325 / 15);
    EXPECT_EQ(list->x(), 10200 / 15);
    EXPECT_TRUE(open->isVisible());

    // 14000 is less than the 14145 needed, so the window keeps its 688 pixels and the list moves
    // left to 4000 / 15 = 266, over the pages.
    f.window->showWorkList(14000);
    EXPECT_EQ(f.window->width(), 10325 / 15);
    EXPECT_EQ(list->x(), 4000 / 15);
    EXPECT_TRUE(close->isVisible());
}

TEST(frmListe, FoldedWorkListShowsNothingAndUnfoldedShowsItsFourColumnsWhole)
{
    QString bell;
    WindowFixture f(true, [&](WindowFixture& w) {
        bell = w.soundFile("zil.wav");
        // SAATCHECK holds four characters for each lesson: student, teacher, exit, break music.
        // 1011 ticks these except the teacher bell. The automatic amplifier puts text into the
        // columns beside the bell's name, so that their widths are tested too.
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLESAATCRS SET OGRN1 = '09:16', BITIR1 = '09:50', SAATCHECK = '1011';"
            "UPDATE TABLEAYARLAR SET DERSBASLADI = 1, DERSBITTI = 1, OTOANFI = 1, ARADACAL = 1, "
            "DERSBASLADIPATH = '"
                + bell + "', DERSBITTIPATH = '" + bell + "'"));
    });
    auto* list = f.child<QTreeWidget>("LVIs");
    f.window->show();
    EXPECT_FALSE(list->isVisible());
    // One screen on which the window is widened and one on which the list lies over the pages.
    // Folding it at the end of each round makes the next round start from the same state.
    for (const int screen : { 19200, 14000 }) {
        SCOPED_TRACE(screen);
        f.window->showWorkList(screen);
        ASSERT_TRUE(list->isVisible());
        EXPECT_LE(list->geometry().right(), f.window->width());
        expectColumnsWhole(list);
        f.window->hideWorkList();
        EXPECT_FALSE(list->isVisible());
    }
}

TEST(frmListe, EveryControlHasANameForScreenReaders)
{
    WindowFixture f;
    // The helper returns the controls that lack a name, so a new control without one shows up in
    // the failure text.
    EXPECT_EQ(controlsWithoutAccessibleName(f.window.get()), QStringList());
    EXPECT_EQ(f.child<QPushButton>("cmdMenu_6")->accessibleName(), "Hakkında");
    EXPECT_EQ(f.child<QToolButton>("ImgIsSirasiAc")->accessibleName(), "İş sırasını göster");
    EXPECT_EQ(accessibleNameOf(f.child<QPushButton>("AnfiyiAcDugmesi")), "Amfiyi Aç");
    // A drop-down is heard by its name, not by the entry it shows.
    EXPECT_EQ(f.child<QComboBox>("Drive1")->accessibleName(), "Sürücü");
}

TEST(frmListe, InstitutionNameEditStoresTheTurkishUpperCaseInBothTables)
{
    WindowFixture f;
    auto* label = f.child<QLabel>("lblKurumAdi");
    const QStringList before = f.institutionRows();

    // A cancelled prompt and then an empty name. Both have to leave the tables and the label
    // alone; the double click uses the first answer and the direct call the second.
    f.messages.inputs = { std::nullopt, QString() };
    QTest::mouseDClick(label, Qt::LeftButton);
    f.child<HakkindaPage>("HakkindaPage")->onKurumAdiEdit();
    EXPECT_EQ(f.messages.prompts.value(0), "Kurum Adını Giriniz:|KURUM ADI|OKUL ADI BELİRTİLMEMİŞ");
    EXPECT_EQ(f.messages.prompts.size(), 2);
    EXPECT_EQ(f.institutionRows(), before);
    EXPECT_EQ(label->text(), "OKUL ADI BELİRTİLMEMİŞ");

    f.messages.inputs = { QString("istanbul ılıca") };
    QTest::mouseDClick(label, Qt::LeftButton);
    EXPECT_EQ(label->text(), "İSTANBUL ILICA");
    EXPECT_EQ(f.institutionRows(), (QStringList { "İSTANBUL ILICA", "İSTANBUL ILICA" }));

    // The apostrophe would end a text literal if the name were pasted into an SQL statement as it
    // is. It has to reach both tables unchanged.
    f.messages.inputs = { QString("şehit öğretmen ayşe'nin okulu") };
    f.child<HakkindaPage>("HakkindaPage")->onKurumAdiEdit();
    EXPECT_EQ(f.institutionRows(),
        (QStringList { "ŞEHİT ÖĞRETMEN AYŞE'NİN OKULU", "ŞEHİT ÖĞRETMEN AYŞE'NİN OKULU" }));

    // From the keyboard too: F2 on the name asks for a new one; a screen reader reads the name itself.
    f.messages.inputs = { std::nullopt };
    // The prompt is cancelled, so the name gives no sign that F2 worked. The number of prompts is
    // compared instead.
    const qsizetype asked = f.messages.prompts.size();
    QTest::keyClick(label, Qt::Key_F2);
    EXPECT_EQ(f.messages.prompts.size(), asked + 1);
    EXPECT_EQ(label->accessibleName(), "");
    EXPECT_EQ(label->text(), "ŞEHİT ÖĞRETMEN AYŞE'NİN OKULU");
}

TEST(frmListe, NoPageLiesUnderThePageMenu)
{
    WindowFixture f;
    f.window->show();
    const int menuBottom = f.child<QWidget>("PictureMenu")->geometry().bottom();
    // Pairs a page's index with a control on it. Page 0 is checked through the button that unfolds
    // the work list.
    for (const auto& [page, control] : { std::pair { 2, "cmdGun_0" }, std::pair { 3, "AnfiyiAcDugmesi" },
             std::pair { 6, "lblKurumAdi" }, std::pair { 0, "ImgIsSirasiAc" } }) {
        SCOPED_TRACE(control);
        f.window->onMenuPressed(page);
        auto* widget = f.child<QWidget>(control);
        // A control's own position is relative to its parent, so it is mapped to the window before
        // it is compared with the lower edge of the menu.
        EXPECT_GT(widget->mapTo(f.window.get(), QPoint(0, 0)).y(), menuBottom);
    }
}

TEST(frmListe, ANewDayKeepsTheAmplifierOnAndTheUnfoldedListWhole)
{
    QString bell;
    WindowFixture f(true, [&](WindowFixture& w) {
        bell = w.soundFile("zil.wav");
        // Wednesday has one short item, Thursday long ones.
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLESAATCRS SET OGRN1 = '23:00', SAATCHECK = '1000';"
            "UPDATE TABLESAATPRS SET OGRN1 = '07:30', BASLA1 = '07:32', SAATCHECK = '1100';"
            "UPDATE TABLEAYARLAR SET OTOANFI = 1, DERSBASLADI = 1, OGRTBASLADI = 1, DERSTECAL = 1, ARADACAL "
            "= 1,"
            " DERSBASLADIPATH = '"
                + bell + "', OGRTBASLADIPATH = '" + bell + "'"));
    });
    // From a short Wednesday to a long Thursday: once with the window shown, once hidden in the tray.
    for (const auto& [hidden, wednesday] : { std::pair { true, 16 }, std::pair { false, 23 } }) {
        SCOPED_TRACE(hidden ? "hidden in the tray" : "shown");
        // The first round uses the fixture's own date, the 16th. The second moves on to the next
        // Wednesday, the 23rd, so that it again starts from a day with a short list.
        if (wednesday != 16) {
            f.clock.setWallTime(QDateTime(QDate(2026, 12, wednesday), QTime(0, 0, 50)));
            f.clock.advance(30 * 1000);
        }
        f.window->show();
        // In the second round the amplifier may still be on. The button is disabled then, and the
        // click does nothing.
        f.child<QPushButton>("AnfiyiAcDugmesi")->click();
        // The board's answer is read some time after the command, so the amplifier does not count
        // as on until the clock has moved.
        f.clock.advance(300);
        ASSERT_TRUE(f.window->amplifier().isOn());
        f.window->showWorkList(19200);
        auto* list = f.child<QTreeWidget>("LVIs");
        if (hidden)
            f.window->onGizle();
        // Setting the wall time alone does not bring the new day in. From 00:00:50 the 30 seconds
        // lead past 00:01, and the tick that falls in between notices the other date.
        f.clock.setWallTime(QDateTime(QDate(2026, 12, wednesday + 1), QTime(0, 0, 50)));
        f.clock.advance(30 * 1000);
        ASSERT_TRUE(f.log.contains(QString("new day 2026-12-%1").arg(wednesday + 1)));
        f.window->show();
        // The board said "on" and nobody switched it off: the buttons and the exit still know it.
        EXPECT_TRUE(f.window->amplifier().isOn());
        // The button for switching off stays enabled only if the reload kept the amplifier's
        // state. Otherwise nobody could switch it off from the window.
        EXPECT_TRUE(f.child<QPushButton>("AnfiyiKapatDugmesi")->isEnabled());
        expectColumnsWhole(list);
    }
    // False means that the window does not close yet: the amplifier is on and has to be switched
    // off first.
    EXPECT_FALSE(f.window->Form_Unload());
}

TEST(frmListe, InstitutionNameThatCannotBeSavedIsReportedAndNotShown)
{
    WindowFixture f;
    // The name is stored in two tables and one of them is gone, so the save cannot be completed.
    // The other table must keep the old name as well, or the two would differ from then on.
    ASSERT_TRUE(execSql(f.folder.databasePath(), "DROP TABLE TABLEGENEL"));
    f.messages.inputs = { QString("fen lisesi") };
    f.child<HakkindaPage>("HakkindaPage")->onKurumAdiEdit();
    EXPECT_EQ(f.child<QLabel>("lblKurumAdi")->text(), "OKUL ADI BELİRTİLMEMİŞ");
    ASSERT_EQ(f.messages.shown.size(), 1);
    EXPECT_EQ(f.messages.shown[0].style, 16);
    EXPECT_EQ(queryRows(f.folder.databasePath(), "SELECT OKULADI FROM TABLEOKUL"),
        QStringList { "OKUL ADI BELİRTİLMEMİŞ" });
}

TEST(frmListe, ScreenshotShowsThePageMenuAndCaption)
{
    WindowFixture f;
    f.window->SayfaAc(frmListe::Hakkinda);
    // grab() draws the window into a picture without showing it on a screen.
    const QPixmap page = f.window->grab();
    ASSERT_EQ(page.size(), QSize(10325 / 15, 8175 / 15));
    // The menu strip is drawn: the top rows are not one flat colour.
    const QImage image = page.toImage();
    QSet<QRgb> colours;
    // Samples every third pixel of row 40, which lies in the menu strip. A strip that was not
    // painted would give a single colour.
    for (int x = 0; x < image.width(); x += 3)
        colours.insert(image.pixel(x, 40));
    EXPECT_GT(colours.size(), 3);

    // Offscreen windows have no frame: the picture gets the window's own caption drawn above it.
    const QString caption = f.window->windowTitle();
    EXPECT_EQ(caption, "TANVOLET - Versiyon : 1.0.0.0 - Ana Düzen Düzeni Kullanılıyor");
    // 24 rows more than the page, for the caption. The page is painted below them, starting at y =
    // 24.
    QPixmap shot(page.width(), page.height() + 24);
    shot.fill(QColor(0x30, 0x50, 0x90));
    QPainter painter(&shot);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, page.width() - 16, 24), Qt::AlignVCenter | Qt::AlignLeft, caption);
    painter.drawPixmap(0, 24, page);
    painter.end();
    // Without the variable the picture goes to the temporary folder. The result of saving is
    // checked, so a folder given here has to exist already.
    const QString out = qEnvironmentVariable("TANVOLET_SCREENSHOT_DIR", QDir::tempPath());
    EXPECT_TRUE(shot.save(QDir(out).filePath("tanvolet-main-window.png")));
}

TEST(frmListe, LoadPutsTheScheduleInStepAndRingsTheNextBell)
{
    QString bell;
    WindowFixture f(true, [&](WindowFixture& w) {
        bell = w.soundFile("zil.wav");
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLESAATCRS SET OGRN1 = '09:16', BITIR1 = '09:50', SAATCHECK = '1010';"
            "UPDATE TABLEAYARLAR SET DERSBASLADI = 1, DERSBITTI = 1, DERSBASLADIPATH = '"
                + bell + "', DERSBITTIPATH = '" + bell + "', ARASONCALAN = 7"));
    });
    auto* list = f.child<QTreeWidget>("LVIs");
    // The header, the student bell at 09:16 and the exit bell at 09:50. The teacher bell is
    // unticked in 1010 and adds no item.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(1)->text(0), "09:16");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "Öğrenci Zili");
    EXPECT_TRUE(f.window->engine().TimerZamanKontrol().isActive());

    // 61 seconds lead past 09:16 wherever in the minute before it the clock stands, and stay far
    // from the bell at 09:50.
    f.clock.advance(61 * 1000);
    ASSERT_EQ(f.player.plays().size(), 1);
    EXPECT_EQ(f.player.plays()[0].path, bell);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));
    // The music positions are stored when an item starts (every profile's row), by the writer's thread.
    EXPECT_TRUE(f.window->flushScheduleWrites(10000));
    // DISTINCT yields a single row only if each profile's row holds the same position.
    EXPECT_EQ(queryRows(f.folder.databasePath(), "SELECT DISTINCT ARASONCALAN FROM TABLEAYARLAR"),
        QStringList { "7" });
    EXPECT_TRUE(f.log.contains("play " + bell + " volume"));

    // Closing stops the tick and the player.
    EXPECT_TRUE(f.window->Form_Unload());
    EXPECT_FALSE(f.window->engine().TimerZamanKontrol().isActive());
    // Forty minutes lead past 09:50. A tick still running would ring the exit bell and make it two
    // plays.
    f.clock.advance(40 * 60 * 1000);
    EXPECT_EQ(f.player.plays().size(), 1);
}

// Another program holds the database (a backup tool, a database browser) across two bells: both ring, and
// the music positions of each land once the file is free again.
TEST(frmListe, BellsRingWhileAnotherProgramHoldsTheDatabaseAndThePositionsLandAfterwards)
{
    QString bell;
    WindowFixture f(true, [&](WindowFixture& w) {
        bell = w.soundFile("zil.wav");
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLESAATCRS SET OGRN1 = '09:16', BITIR1 = '09:17', SAATCHECK = '1010';"
            "UPDATE TABLEAYARLAR SET DERSBASLADI = 1, DERSBITTI = 1, DERSBASLADIPATH = '"
                + bell + "', DERSBITTIPATH = '" + bell + "', ARASONCALAN = 3"));
    });
    {
        // Needs a connection name of its own, or it would replace the default connection. The
        // braces end the life of this object before removeDatabase(), which expects the connection
        // to be out of use.
        QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", "another-program");
        other.setDatabaseName(f.folder.databasePath());
        ASSERT_TRUE(other.open());
        // An exclusive transaction keeps other connections from writing until it ends, so the
        // positions cannot be stored meanwhile.
        ASSERT_TRUE(QSqlQuery(other).exec("BEGIN EXCLUSIVE"));
        // 121 seconds cover 09:16 and 09:17. The ringing must not wait for the file, so both plays
        // are there while the lock still holds.
        f.clock.advance(2 * 60 * 1000 + 1000);
        EXPECT_EQ(f.player.plays().size(), 2);
        EXPECT_TRUE(f.window->engine().TimerZamanKontrol().isActive());
        // Longer than one attempt waits for the file: the writer tries again.
        EXPECT_FALSE(f.window->flushScheduleWrites(2500));
        EXPECT_TRUE(QSqlQuery(other).exec("COMMIT"));
        other.close();
    }
    QSqlDatabase::removeDatabase("another-program");
    // With the lock released, the next attempt succeeds. The value 3 then shows that the waiting
    // positions were not lost.
    ASSERT_TRUE(f.window->flushScheduleWrites(20000));
    EXPECT_EQ(queryRows(f.folder.databasePath(), "SELECT DISTINCT ARASONCALAN FROM TABLEAYARLAR"),
        QStringList { "3" });
    QTest::qWait(50); // the writer's lines reach the log through the window's thread
    EXPECT_TRUE(f.log.contains("music positions not stored yet, tried again"))
        << f.log.lines.join("\n").toStdString();
    EXPECT_TRUE(f.log.contains("music positions stored after")) << f.log.lines.join("\n").toStdString();
}

TEST(frmListe, ANewDayWhileAProfileIsEditedRingsTheNewDaysBellsAndKeepsTheEdit)
{
    QString wednesday;
    QString thursday;
    WindowFixture f(true, [&](WindowFixture& w) {
        wednesday = w.soundFile("çarşamba.wav");
        thursday = w.soundFile("perşembe.wav");
        // The main profile rings on Wednesday at 00:05; Thursday has a profile of its own, whose first bell
        // is at 07:30.
        bool created = false;
        ASSERT_TRUE(createMainProfileOnFirstStart(w.db, &created));
        ASSERT_TRUE(createProfile(w.db, "Perşembe'ye Özel"));
        // The range starts and ends on the 17th, so this profile is in force on that Thursday
        // alone and the main profile on the days around it.
        ASSERT_TRUE(finishProfileEdit(w.db, "Perşembe'ye Özel", "Perşembe'ye Özel",
            ProfileRange { QDate(2026, 12, 17), QDate(2026, 12, 17) }));
        // Each profile has a sound of its own, so the path of a play tells which profile rang. The
        // doubled apostrophes are how SQL writes a single one inside a text.
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLESAATCRS SET OGRN1 = '00:05', SAATCHECK = '1000';"
            "UPDATE TABLESAATPRS SET OGRN1 = '07:30', SAATCHECK = '1000' WHERE DUZEN = 'Perşembe''ye Özel';"
            "UPDATE TABLEAYARLAR SET DERSBASLADI = 1, DERSBASLADIPATH = '"
                + wednesday + "' WHERE DUZEN = 'Ana Düzen';"
                + "UPDATE TABLEAYARLAR SET DERSBASLADI = 1, DERSBASLADIPATH = '" + thursday
                + "' WHERE DUZEN = 'Perşembe''ye Özel'"));
    });
    // The main profile is being edited when the day changes.
    f.child<QComboBox>("cmbDuzenler")->setCurrentText("Ana Düzen");
    // One button starts and ends the edit; the flag in the schedule tells which state it is in.
    f.click("cmdDuzenAyariBasla");
    ASSERT_TRUE(f.window->schedule().DuzenAyarModu);
    // From 23:59:50 the 90 seconds lead over midnight to 00:01:20, so the tick runs on the new
    // date while the edit is open.
    f.clock.setWallTime(QDateTime(QDate(2026, 12, 16), QTime(23, 59, 50)));
    f.clock.advance(90 * 1000);
    ASSERT_TRUE(f.log.contains("new day 2026-12-17"));

    // Thursday's list of the profile in force on Thursday: nothing at 00:05, its own bell at 07:30.
    const WorkList& list = f.window->schedule().workList;
    // The header and one bell. Had the day been read from the profile being edited, the bell of
    // Thursday's own profile at 07:30 would not be there.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].Saat, "07:30");
    const qsizetype before = f.player.plays().size();
    // Eight hours from 00:01:20 end at 08:01:20, past the bell at 07:30. Exactly one more play
    // means that nothing of the edited profile rang.
    f.clock.advance(8 * 60 * 60 * 1000);
    ASSERT_EQ(f.player.plays().size(), before + 1);
    EXPECT_EQ(f.player.plays().last().path, thursday);

    // The edit goes on: the pages still show the edited profile, and finishing it stores it.
    EXPECT_TRUE(f.window->schedule().DuzenAyarModu);
    // The window and the schedule now follow different profiles: title and sound box belong to the
    // one being edited, the work list to the one in force.
    EXPECT_EQ(f.window->windowTitle(), "TANVOLET - Versiyon : 1.0.0.0 - Ana Düzen DÜZENİ AYARLANIYOR !");
    EXPECT_EQ(f.child<QLineEdit>("txtDersBasladi")->text(), wednesday);
    // The second click ends the edit. The title then names the profile in force on the new day,
    // not the one in force when the edit began.
    f.click("cmdDuzenAyariBasla");
    EXPECT_FALSE(f.window->schedule().DuzenAyarModu);
    EXPECT_EQ(
        f.window->windowTitle(), "TANVOLET - Versiyon : 1.0.0.0 - Perşembe'ye Özel Düzeni Kullanılıyor");
}

TEST(frmListe, TheScheduleHoldFollowsVelumosValueAfterTheAnthemChangedIt)
{
    WindowFixture f;
    ScheduleState& s = f.window->schedule();
    s.txtSimdi = s.IstiklalDosyasi = f.soundFile("istiklal.mp3");
    int engineChanges = 0;
    QObject::connect(&f.window->engine(), &BellEngine::holdFlagChanged, [&] { ++engineChanges; });
    // No value: the hold of an anthem started at once goes as soon as its handler is over; its own flag
    // keeps the bells back while it plays.
    f.window->engine().cmdIstiklalMarsiCal("");
    EXPECT_TRUE(s.CalaniKesme);
    // Moving the clock by nothing runs the work that is already due. The hold is released there,
    // after the handler has returned, and not inside it.
    f.clock.advance(0);
    EXPECT_FALSE(s.CalaniKesme);
    EXPECT_TRUE(s.IstiklalCaliyor);
    f.clock.advance(10 * 1000); // the anthem is over
    EXPECT_FALSE(s.IstiklalCaliyor);

    // Velumo holds the bells (read within a minute here: the fixture has no watch). The anthem's end
    // clears the flag; the value sets it again.
    f.settings.setValue("Tanvolet", "Velumo", "CalaniKesme", "1");
    // Waits one interval of the regular reading, after which the changed value must have been
    // noticed.
    f.clock.advance(ExternalControl::kSafetyReadMs);
    EXPECT_TRUE(s.CalaniKesme);
    // Starts the count afresh, so that it covers the second anthem alone.
    engineChanges = 0;
    f.window->engine().cmdIstiklalMarsiCal("");
    f.clock.advance(10 * 1000);
    EXPECT_FALSE(s.IstiklalCaliyor);
    // A hold that is set at the end could also mean that nobody had cleared it. The engine's
    // signal shows that the flag did change and was then set again from the stored value.
    EXPECT_GE(engineChanges, 1);
    EXPECT_TRUE(s.CalaniKesme);
}

TEST(frmListe, ClosingWithTheAmplifierOnWaitsForTheBoardToConfirmOff)
{
    for (const bool boardAnswers : { true, false }) {
        SCOPED_TRACE(boardAnswers ? "board answers" : "board silent");
        WindowFixture f(true, [](WindowFixture& w) {
            ASSERT_TRUE(execSql(w.folder.databasePath(), "UPDATE TABLEAYARLAR SET OTOANFI = 1"));
        });
        auto* on = f.child<QPushButton>("AnfiyiAcDugmesi");
        auto* off = f.child<QPushButton>("AnfiyiKapatDugmesi");
        EXPECT_TRUE(on->isEnabled());
        EXPECT_FALSE(off->isEnabled());
        on->click();
        f.clock.advance(300);
        ASSERT_TRUE(f.window->amplifier().isOn());
        EXPECT_FALSE(on->isEnabled());
        EXPECT_TRUE(off->isEnabled());

        QSignalSpy ending(f.window.get(), &frmListe::programEnding);
        // The board falls silent only after it has confirmed "on", so the one command left without
        // an answer is the "off" of the exit.
        if (!boardAnswers)
            f.board.setBehaviour(SimulatedBoard::Behaviour::Never);
        EXPECT_FALSE(f.window->Form_Unload());
        EXPECT_TRUE(f.window->amplifier().exitPending());
        // While the exit waits, the tick stands still, so no bell can start in between.
        EXPECT_FALSE(f.window->engine().TimerZamanKontrol().isActive());
        // A prompt board answers within 300 ms. A silent one gets a minute, enough for the
        // attempts to run out.
        f.clock.advance(boardAnswers ? 300 : 60000);
        EXPECT_EQ(ending.count(), boardAnswers ? 1 : 0);
        // The click sends 2 and the exit sends 6. One 6 is enough if the board answers; if not, it
        // is sent five times before the exit is given up and a message appears.
        EXPECT_EQ(f.board.received(), boardAnswers ? "26" : "266666");
        EXPECT_EQ(f.messages.shown.size(), boardAnswers ? 0 : 1);
        // A board that never confirmed "off": the program stays open and its schedule goes on.
        if (!boardAnswers) {
            EXPECT_TRUE(f.window->engine().TimerZamanKontrol().isActive());
            EXPECT_FALSE(f.window->amplifier().exitPending());
        }
    }
}

TEST(frmListe, ClosingWithTheAdapterPulledOutGivesUpAndTheScheduleGoesOn)
{
    // Declared before the fixture and therefore destroyed after it, so the window never holds a
    // link that is gone. It is created inside the setup because it needs the fixture's board.
    std::unique_ptr<PullableLink> link;
    WindowFixture f(true, [&](WindowFixture& w) {
        link = std::make_unique<PullableLink>(w.board);
        w.serialLink = link.get();
        ASSERT_TRUE(execSql(w.folder.databasePath(), "UPDATE TABLEAYARLAR SET OTOANFI = 1"));
    });
    f.child<QPushButton>("AnfiyiAcDugmesi")->click();
    f.clock.advance(300);
    ASSERT_TRUE(f.window->amplifier().isOn());
    QSignalSpy ending(f.window.get(), &frmListe::programEnding);
    // Pulled out after "on" was confirmed: the amplifier is known to be on, and the "off" that the
    // exit needs can no longer be sent.
    link->gone = true;
    EXPECT_FALSE(f.window->Form_Unload());
    // Five minutes leave room for the retries to run out. After that the pending exit must be
    // withdrawn and not just wait on, or the bells would stay silent with the window still open.
    f.clock.advance(5 * 60000);
    EXPECT_EQ(ending.count(), 0);
    EXPECT_FALSE(f.window->amplifier().exitPending());
    EXPECT_TRUE(f.window->engine().TimerZamanKontrol().isActive());
    EXPECT_EQ(f.messages.shown.size(), 1);
}

TEST(frmListe, ClosingWhileAnOnIsStillInItsRetriesSwitchesItOffFirst)
{
    WindowFixture f(true, [](WindowFixture& w) {
        ASSERT_TRUE(execSql(w.folder.databasePath(), "UPDATE TABLEAYARLAR SET OTOANFI = 1"));
    });
    // The board switches but answers late: the first read misses it, so "on" is not confirmed yet.
    f.board.setBehaviour(SimulatedBoard::Behaviour::Late);
    f.child<QPushButton>("AnfiyiAcDugmesi")->click();
    f.clock.advance(300);
    // The relay has switched although the program does not know it yet. This gap between the board
    // and isOn() is what the test is about.
    ASSERT_FALSE(f.window->amplifier().isOn());
    QSignalSpy ending(f.window.get(), &frmListe::programEnding);
    f.board.setBehaviour(SimulatedBoard::Behaviour::Prompt);
    // The exit has to wait even though isOn() is false. Going by that alone would end the program
    // with the amplifier left on.
    EXPECT_FALSE(f.window->Form_Unload());
    // The late "1" still waits in the board's buffer beside the "0": one retry later "off" is confirmed.
    f.clock.advance(11000);
    EXPECT_EQ(ending.count(), 1);
    // Only the last command is fixed. How many were sent before it depends on the retries.
    EXPECT_TRUE(f.board.received().endsWith("6"));
}

TEST(frmListe, AMissingSerialPortIsToldOnceTheScheduleRuns)
{
    // Declared before the fixture, so that it outlives the window that uses it.
    MissingPortLink missing;
    WindowFixture f(true, [&](WindowFixture& w) {
        w.serialLink = &missing;
        ASSERT_TRUE(execSql(w.folder.databasePath(), "UPDATE TABLEAYARLAR SET OTOANFI = 1, COMPORT = '2'"));
    });
    // The load itself shows no message, because a dialog would hold up the schedule. The tick is
    // already running when the message comes at the next turn of the clock.
    EXPECT_TRUE(f.messages.shown.isEmpty());
    EXPECT_TRUE(f.window->engine().TimerZamanKontrol().isActive());
    EXPECT_TRUE(f.log.contains("serial port COM3 missing: no such device"));
    f.clock.advance(0);
    ASSERT_EQ(f.messages.shown.size(), 2);
    // The stored number counts from 0, so COMPORT 2 is the port shown as Com 3.
    EXPECT_EQ(f.messages.shown[0].text, "Bilgisayarınızda Com 3 portu bulunmamaktadır!");
    EXPECT_EQ(f.messages.shown[0].style, 16);
    // The constants show the port in use, so their next save stores it and the message stays away.
    EXPECT_EQ(f.child<QComboBox>("cmbComPort")->currentIndex(), 0);
    // The box has fallen back to index 0, so saving writes 0 in place of the 2 whose port is not
    // there.
    f.click("cmdSabitleriKaydet");
    EXPECT_EQ(
        queryRows(f.folder.databasePath(), "SELECT DISTINCT COMPORT FROM TABLEAYARLAR"), QStringList { "0" });
}

TEST(frmListe, TheSessionBoxesWriteAndRemoveTheirFilesExactlyOnce)
{
    // The launcher is written into this folder, so it has to exist before the window loads.
    QDir().mkpath(QDir::homePath() + "/Desktop");
    // Files left by an earlier test would hide whether this start wrote them.
    QFile::remove(desktop::autostartFile());
    QFile::remove(desktop::shortcutFile());
    // The first start puts the program into the session's start and a launcher on the desktop.
    WindowFixture f;
    auto* session = f.child<QCheckBox>("chkBaslangictaCalistir");
    auto* launcher = f.child<QCheckBox>("chkSesIExplorer");
    EXPECT_TRUE(desktop::startsWithSession());
    EXPECT_TRUE(readFile(desktop::autostartFile()).contains("--data-dir " + f.folder.path().toUtf8()));
    EXPECT_TRUE(desktop::shortcutExists());
    // The first argument is the program's own path, which depends on where it was built, so it is
    // left out of the comparison.
    EXPECT_EQ(desktop::execArguments(readFile(desktop::shortcutFile())).mid(1),
        (QStringList { "--data-dir", f.folder.path() }));
    EXPECT_TRUE(session->isChecked());
    EXPECT_TRUE(launcher->isChecked());
    // This value goes with the first box: "1" while the program starts with the session, "0" once
    // that is switched off. The default "yxy" shows that nothing was stored.
    EXPECT_EQ(f.settings.value("Tanvolet", "xyx", "yxy"), "1");

    f.click("chkBaslangictaCalistir");
    EXPECT_FALSE(session->isChecked());
    EXPECT_FALSE(QFileInfo::exists(desktop::autostartFile()));
    f.click("chkSesIExplorer");
    EXPECT_FALSE(desktop::shortcutExists());
    // The stored "0" is what lets the reload below tell a user's refusal from a first start, which
    // would write the files again.
    EXPECT_EQ(f.settings.value("Tanvolet", "xyx", "yxy"), "0");
    // A reload follows what the user chose: nothing comes back.
    f.window->Form_Load();
    EXPECT_FALSE(session->isChecked());
    EXPECT_FALSE(launcher->isChecked());
    EXPECT_FALSE(QFileInfo::exists(desktop::autostartFile()));
    EXPECT_FALSE(desktop::shortcutExists());

    f.click("chkBaslangictaCalistir");
    EXPECT_TRUE(desktop::startsWithSession());
    f.click("chkSesIExplorer");
    EXPECT_TRUE(desktop::shortcutExists());
    EXPECT_EQ(f.settings.value("Tanvolet", "xyx", "yxy"), "1");
    // Switching on a second time must use the same file. A second one would start the program
    // twice with the session.
    EXPECT_EQ(QDir(QFileInfo(desktop::autostartFile()).absolutePath()).entryList(QDir::Files).size(), 1);
}

TEST(frmListe, AStartOnAnotherFolderNeverMovesTheSessionsStartAwayFromTheSchoolsDatabase)
{
    QDir().mkpath(QDir::homePath() + "/Desktop");
    QFile::remove(desktop::shortcutFile());
    QTemporaryDir school;
    const QString database = QDir(school.path()).filePath("M7D7MUZIK.db");
    // The content is no real database. That a file of this name lies in the folder is enough for
    // it to count as a school's.
    ASSERT_TRUE(writeFile(database, "okulun veritabanı"));
    // An entry made earlier by a program in another place, which starts with the session on the
    // school's folder.
    ASSERT_TRUE(
        desktop::setStartWithSession(true, "/opt/tanvolet/tanvolet", { "--data-dir", school.path() }));
    {
        // The scope ends this first window before the database is removed, so the second window
        // makes a start of its own.
        WindowFixture f;
        EXPECT_EQ(desktop::autostartDataFolder(), school.path());
        EXPECT_TRUE(f.log.contains("start with the session left on " + school.path()))
            << f.log.lines.join('\n').toStdString();
        // The box is ticked although the entry names another folder, since the program does start
        // with the session.
        EXPECT_TRUE(f.child<QCheckBox>("chkBaslangictaCalistir")->isChecked());
        // The launcher written now starts the program on the folder it was written by.
        EXPECT_EQ(desktop::execArguments(readFile(desktop::shortcutFile())).mid(1),
            (QStringList { "--data-dir", f.folder.path() }));
    }
    // A folder that no longer holds a database is no school's: the start takes the session over.
    ASSERT_TRUE(QFile::remove(database));
    // The entry still names the school's folder, but no database lies there any more, so this
    // start writes its own folder into it.
    WindowFixture f;
    EXPECT_EQ(desktop::autostartDataFolder(), f.folder.path());
    // Removes what the second start wrote, so that later tests do not find an entry or a launcher.
    QFile::remove(desktop::autostartFile());
    QFile::remove(desktop::shortcutFile());
}

TEST(frmListe, ANewProfileRingsTheDeliveredBellsAndABellWithoutASoundIsShownAndLogged)
{
    // Wednesday's first lesson rings all three bells; the student bell has lost its file.
    WindowFixture f(true, [](WindowFixture& w) {
        // SAATCHECK is given in full here: 1110 and 92 zeros make 96 characters, four for each of
        // 24 lessons. The student bell points to a file that does not exist, the other two to one
        // that does.
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLESAATCRS SET OGRN1 = '10:25', BASLA1 = '10:30', BITIR1 = '11:10', SAATCHECK = '1110"
                + QString(92, '0') + "'; UPDATE TABLEAYARLAR SET DERSBASLADI = 1, DERSBASLADIPATH = '"
                + w.folder.path() + "/Ziller/yok.wav', OGRTBASLADI = 1, OGRTBASLADIPATH = '"
                + w.soundFile("zil.wav") + "', DERSBITTI = 1, DERSBITTIPATH = '" + w.soundFile("zil.wav")
                + "'"));
    });
    EXPECT_TRUE(f.log.contains("bell without a sound file: Öğrenci Zili at 10:25"))
        << f.log.lines.join('\n').toStdString();
    // The teacher bell rings in the same lesson and has its file, so the warning must name only
    // the bell that lacks one.
    EXPECT_FALSE(f.log.contains("bell without a sound file: Öğretmen Zili"));
    auto* student = f.child<QLineEdit>("txtDersBasladi");
    EXPECT_EQ(student->toolTip(), "Bu zil için ses dosyası seçilmemiş: zil çalmaz.");
    // The colour marks the box at a glance and the tip gives the reason, so both have to come and
    // go together.
    EXPECT_EQ(student->palette().color(QPalette::Base), QColor(255, 200, 200));
    auto* teacher = f.child<QLineEdit>("txtOgrtBasladi");
    EXPECT_NE(teacher->palette().color(QPalette::Base), QColor(255, 200, 200));
    // Unticked, the bell is no longer missing anything.
    f.click("chkDersBasladi");
    EXPECT_EQ(student->toolTip(), "");
    EXPECT_NE(student->palette().color(QPalette::Base), QColor(255, 200, 200));

    // Answers the question for the new profile's name, which the next click asks.
    f.messages.inputs.push_back(QString("Sınav Haftası"));
    f.click("cmdDuzenYeni");
    const QString bells = f.folder.path() + "/Ziller/";
    // The three switches are joined into one column, so 111 means that each bell is on. The
    // student bell's path shows that the lost yok.wav of the profile in use was not copied.
    EXPECT_EQ(
        queryRows(f.folder.databasePath(),
            "SELECT DERSBASLADI || OGRTBASLADI || DERSBITTI, DERSBASLADIPATH, OGRTBASLADIPATH, DERSBITTIPATH "
            "FROM TABLEAYARLAR WHERE DUZEN = 'Sınav Haftası'"),
        QStringList {
            "111|" + bells + "OgrenciZili.wav|" + bells + "OgretmenZili.wav|" + bells + "CikisZili.wav" });
    // A stored path alone would not ring, so the files themselves must lie in the data folder.
    for (const char* file : { "OgrenciZili.wav", "OgretmenZili.wav", "CikisZili.wav" })
        EXPECT_TRUE(QFileInfo(bells + file).isFile()) << file;
}

// The "Sabitler" page and the tray icon's tip follow the clock's synchronisation, read at the load and every
// hour; each change is one line of the event log.
TEST(frmListe, ClockSynchronisationShowsOnTheConstantsPageAndWarnsInTheTrayTip)
{
    // Set before the window loads, because the first reading happens there.
    WindowFixture f(true, [](WindowFixture& w) { w.clockSync.state = ClockSyncState::NotSynchronised; });
    const QLabel* label = f.child<QLabel>("lblSaatEsitleme");
    EXPECT_EQ(label->accessibleName(), "Bilgisayarın Saati");
    const struct
    {
        ClockSyncState state;
        const char* page;
        const char* tip;
    } hours[] = {
        { ClockSyncState::NotSynchronised,
            "Bilgisayarın saati eşitlenmiyor: zil saatleri kayabilir. Bilgi işlem sorumlusuna bildiriniz.",
            "Tanvolet - Uyarı: bilgisayarın saati eşitlenmiyor" },
        { ClockSyncState::Synchronised, "Bilgisayarın saati internetten eşitleniyor.", "Tanvolet" },
        { ClockSyncState::Unknown, "Saatin eşitlenip eşitlenmediği öğrenilemedi.", "Tanvolet" },
        { ClockSyncState::NotSynchronised,
            "Bilgisayarın saati eşitlenmiyor: zil saatleri kayabilir. Bilgi işlem sorumlusuna bildiriniz.",
            "Tanvolet - Uyarı: bilgisayarın saati eşitlenmiyor" },
    };
    for (int hour = 0; hour < int(std::size(hours)); ++hour) {
        SCOPED_TRACE(hour);
        f.clockSync.state = hours[hour].state;
        // Round 0 checks what the load has read. The later rounds let one interval pass, so the
        // state set just above is read by the timer.
        if (hour > 0)
            f.clock.advance(ClockSyncWatcher::kIntervalMs);
        EXPECT_EQ(label->text(), QString::fromUtf8(hours[hour].page));
        EXPECT_EQ(f.window->trayIcon()->toolTip(), QString::fromUtf8(hours[hour].tip));
    }
    // A reload (a profile change, a new day) does not ask again.
    f.window->Form_Load();
    // One reading at the load and three on the hour make four. A fifth would mean that the reload
    // had asked again.
    EXPECT_EQ(f.clockSync.reads, 4);
    QStringList logged;
    for (const QString& line : f.log.lines)
        if (line.startsWith("clock synchronised"))
            logged.append(line);
    // Four readings, each with another state than the one before, give four lines. The reload adds
    // none.
    EXPECT_EQ(logged,
        QStringList({ "clock synchronised: no", "clock synchronised: yes", "clock synchronised: unknown",
            "clock synchronised: no" }));
}
