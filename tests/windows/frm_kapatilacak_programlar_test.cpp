/*
 * Drives the window that edits the list of programs to close before a sound, and checks it against
 * the list file and the fake process table. Entries go from the file into the window when it
 * opens, change there through the add and delete buttons, and reach the file again through the
 * save button. Closing programs for a sound takes its entries from the window while one is open,
 * otherwise from the file. The earlier tests run inside the full main window with scripted
 * dialogs; the last two build the closing part alone, so that something can happen while a file
 * dialog is still open.
 */
#include "bell/engine/bell_engine.h"
#include "bell/windows/accessible_names.h"
#include "bell/windows/appearance.h"
#include "bell/windows/frm_kapatilacak_programlar.h"
#include "bell/windows/program_closing.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

const QByteArray kFiveEntries = "Winamp.exe*C:\\Program Files\\Winamp\\Winamp.exe\r\n"
                                "vlc*/usr/bin/vlc\r\n"
                                "rhythmbox*/usr/bin/rhythmbox\r\n"
                                "audacious*/usr/bin/audacious\r\n"
                                "firefox*/usr/bin/firefox\r\n";

// The tests write this file after the main window exists and before the closer window opens, so
// the entries must be read no earlier than the opening.
QString listFile(const WindowFixture& f)
{
    return f.folder.file("kptprg");
}

// Opens the window the way the user does, from the "Sabitler" page.
QPointer<frmKapatilacakProgramlar> openCloserWindow(WindowFixture& f)
{
    // The button is pressed on its own page, so the page has to be opened first.
    f.window->SayfaAc(frmListe::Sabitler);
    f.click("cmdPrgKapat");
    // The result is null if no window opened, which the callers assert before using it. The
    // QPointer also turns null once the window is deleted, and closedSoon() depends on that.
    return f.window->findChild<frmKapatilacakProgramlar*>();
}

// Names come back in list order, so comparisons also check where an added entry lands.
QStringList namesShown(const frmKapatilacakProgramlar& w)
{
    QStringList names;
    const auto* list = w.findChild<QListWidget*>("lstGorunen");
    for (int i = 0; i < list->count(); ++i)
        names.append(list->item(i)->text());
    return names;
}

void click(frmKapatilacakProgramlar& w, const char* name)
{
    // The mouse events go straight to the button and do not depend on which window is active.
    QTest::mouseClick(w.findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}

// Waits for deletion, not just hiding: a window that was merely hidden would keep the pointer set
// and fail after two seconds. The wait runs the event loop, which a deferred deletion needs.
bool closedSoon(const QPointer<frmKapatilacakProgramlar>& w)
{
    return QTest::qWaitFor([&] { return w.isNull(); }, 2000);
}

} // namespace

TEST(frmKapatilacakProgramlar, OpensFromTheSabitlerPageInTheMainWindowsColoursCentredOnIt)
{
    WindowFixture f;
    ASSERT_TRUE(writeFile(listFile(f), kFiveEntries));
    // The colours are decimal numbers with red in the lowest byte: "255" is pure red, and "65280"
    // is 255 * 256, pure green.
    f.window->appearance().RenkleriDuzenle("255", "65280", {});
    f.window->setGeometry(100, 80, 700, 560);
    EXPECT_EQ(f.child<QPushButton>("cmdPrgKapat")->text(), "Kapatılacak Programları Ayarla");
    const QPointer<frmKapatilacakProgramlar> w = openCloserWindow(f);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Zil Çalarken Kapatılacak Programlar");
    EXPECT_TRUE(w->isWindow());
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_FALSE(w->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(w->windowModality(), Qt::NonModal);
    // One pixel of difference is allowed, because centring an odd size on an even one cannot be
    // exact.
    EXPECT_LE((w->geometry().center() - f.window->geometry().center()).manhattanLength(), 1);
    EXPECT_EQ(namesShown(*w), (QStringList { "Winamp.exe", "vlc", "rhythmbox", "audacious", "firefox" }));
    EXPECT_EQ(
        w->findChild<QListWidget*>("lstGorunen")->selectionMode(), QAbstractItemView::ExtendedSelection);
    // The page colour and the button colour chosen, not yet saved.
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(255, 0, 0));
    for (const char* name : { "cmdEkle", "cmdSil", "cmdKaydet", "cmdKapat" })
        EXPECT_EQ(w->findChild<QPushButton*>(name)->palette().color(QPalette::Button), QColor(0, 255, 0))
            << name;
    EXPECT_TRUE(controlsWithoutAccessibleName(w).isEmpty())
        << controlsWithoutAccessibleName(w).join(", ").toStdString();

    // A second press shows the same window, with what it holds.
    f.dialogs.files = { "/usr/bin/totem" };
    click(*w, "cmdEkle");
    f.click("cmdPrgKapat");
    EXPECT_EQ(f.window->findChildren<frmKapatilacakProgramlar*>().size(), 1);
    // Five entries from the file plus the unsaved "totem". A window read afresh from the file
    // would show five.
    EXPECT_EQ(namesShown(*w).size(), 6);
}

TEST(frmKapatilacakProgramlar, AddsDeletesSavesAndDropsWhatWasNotSaved)
{
    WindowFixture f;
    ASSERT_TRUE(writeFile(listFile(f), kFiveEntries));
    QPointer<frmKapatilacakProgramlar> w = openCloserWindow(f);
    ASSERT_TRUE(w);

    // The script holds one answer, so the first press uses it up and the second gets none.
    f.dialogs.files = { "/opt/Müzik Çalar/müzikçalar" };
    click(*w, "cmdEkle");
    // Cancelled: nothing is added.
    click(*w, "cmdEkle");
    EXPECT_EQ(
        f.dialogs.titlesAsked, (QStringList { "Program Dosyasını Gösterin", "Program Dosyasını Gösterin" }));
    EXPECT_EQ(f.dialogs.foldersAsked.value(0), "/usr/bin");
    EXPECT_EQ(f.dialogs.filtersAsked.value(0), "Program Dosyaları (*)");
    EXPECT_EQ(namesShown(*w),
        (QStringList { "Winamp.exe", "vlc", "rhythmbox", "audacious", "firefox", "müzikçalar" }));

    // Three lines selected at once, the last one among them.
    auto* list = w->findChild<QListWidget*>("lstGorunen");
    for (int row : { 0, 3, 5 })
        list->item(row)->setSelected(true);
    click(*w, "cmdSil");
    // Rows 0, 3 and 5 were Winamp.exe, audacious and müzikçalar. Deleting by fixed row numbers
    // from the top would fail here: once row 0 is gone, audacious sits at row 2 and row 3 is
    // firefox.
    EXPECT_EQ(w->programsShown(),
        (QList<ListedProgram> { { "vlc", "/usr/bin/vlc" }, { "rhythmbox", "/usr/bin/rhythmbox" },
            { "firefox", "/usr/bin/firefox" } }));

    f.dialogs.files = { "/usr/bin/totem" };
    click(*w, "cmdEkle");
    click(*w, "cmdKaydet");
    // The new entry goes last, and the bytes written have the same form as those read, CRLF
    // included.
    EXPECT_EQ(readFile(listFile(f)),
        "vlc*/usr/bin/vlc\r\nrhythmbox*/usr/bin/rhythmbox\r\nfirefox*/usr/bin/firefox\r\ntotem*/usr/bin/"
        "totem\r\n");
    ASSERT_EQ(f.messages.shown.size(), 1);
    EXPECT_EQ(f.messages.shown[0].text, "Kapatılacak program ayarları kaydedilmiştir");
    EXPECT_EQ(f.messages.shown[0].style, 64);
    EXPECT_EQ(f.messages.shown[0].title, "Kayıt Başarılı");
    EXPECT_TRUE(w->isVisible());

    // Changes after the save are lost with "Kapat".
    list->item(0)->setSelected(true);
    // Row 0 is "vlc" by now. It is back after reopening because the file still holds the saved
    // list.
    click(*w, "cmdSil");
    click(*w, "cmdKapat");
    EXPECT_TRUE(closedSoon(w));
    // The old pointer is null after the close, so it is set to the newly opened window.
    w = openCloserWindow(f);
    ASSERT_TRUE(w);
    EXPECT_EQ(namesShown(*w), (QStringList { "vlc", "rhythmbox", "firefox", "totem" }));
}

TEST(frmKapatilacakProgramlar, AClickOutsideClosesItWithoutSaving)
{
    WindowFixture f;
    ASSERT_TRUE(writeFile(listFile(f), kFiveEntries));
    f.window->show();
    QPointer<frmKapatilacakProgramlar> w = openCloserWindow(f);
    ASSERT_TRUE(w);
    // Closing depends on the window losing the activation, so it must first have it. Activation
    // arrives through the event loop, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->findChild<QListWidget*>("lstGorunen")->item(1)->setSelected(true);
    click(*w, "cmdSil");
    // Stands in for the click outside: the main window takes the activation.
    f.window->activateWindow();
    EXPECT_TRUE(closedSoon(w));
    EXPECT_EQ(readFile(listFile(f)), kFiveEntries);
}

TEST(frmKapatilacakProgramlar, AFailedSaveIsReportedAndNeverCalledASuccess)
{
    WindowFixture f;
    // A folder where the file should be: the list cannot be written.
    ASSERT_TRUE(QDir(f.folder.path()).mkdir("kptprg"));
    const QPointer<frmKapatilacakProgramlar> w = openCloserWindow(f);
    ASSERT_TRUE(w);
    // A list that cannot be read opens as an empty window, not as a failure to open.
    EXPECT_TRUE(namesShown(*w).isEmpty());
    f.dialogs.files = { "/usr/bin/vlc" };
    click(*w, "cmdEkle");
    click(*w, "cmdKaydet");
    ASSERT_EQ(f.messages.shown.size(), 1);
    EXPECT_EQ(f.messages.shown[0].style, 16);
    EXPECT_EQ(f.messages.shown[0].title, "Hata");
    EXPECT_TRUE(f.messages.shown[0].text.startsWith("Kapatılacak program ayarları kaydedilemedi."));
    EXPECT_TRUE(f.log.contains("program-closer list not saved"));
    // The failed save leaves the entry in the window, so the user's work is not lost with it.
    EXPECT_EQ(namesShown(*w), QStringList { "vlc" });
}

TEST(frmKapatilacakProgramlar, ClosingBeforeASoundUsesTheEntriesShownAndClosesTheWindow)
{
    WindowFixture f;
    ASSERT_TRUE(writeFile(listFile(f), "rhythmbox*/usr/bin/rhythmbox\r\n"));
    // The first number is the process id, which the signals below repeat: "TERM 4001" is
    // rhythmbox.
    f.processes.list = { { 4001, "rhythmbox", 1, 1000, 1000, 11 }, { 4002, "vlc", 1, 1000, 1000, 12 } };
    const QString sound = f.soundFile("deneme.wav");

    // Without the window: the file's entries.
    f.window->engine().SimdiCal(5, "", sound);
    EXPECT_EQ(f.processes.signalled, QStringList { "TERM 4001" });

    const QPointer<frmKapatilacakProgramlar> w = openCloserWindow(f);
    ASSERT_TRUE(w);
    f.dialogs.files = { "/usr/bin/vlc" };
    click(*w, "cmdEkle");
    // Row 0 is rhythmbox from the file; the added vlc went in after it. Now the window lists just
    // vlc and the file just rhythmbox, so the signal tells which of the two was used.
    w->findChild<QListWidget*>("lstGorunen")->item(0)->setSelected(true);
    click(*w, "cmdSil");
    // Emptied so that the next comparison sees the second sound's signals alone.
    f.processes.signalled.clear();
    f.window->engine().SimdiCal(5, "", sound);
    EXPECT_EQ(f.processes.signalled, QStringList { "TERM 4002" });
    EXPECT_TRUE(closedSoon(w));
    EXPECT_EQ(readFile(listFile(f)), "rhythmbox*/usr/bin/rhythmbox\r\n");
    EXPECT_TRUE(f.log.contains("closing program vlc (pid 4002), listed as 'vlc'"));
}

namespace {

// A file dialog during which something else happens: another window takes the focus, or a bell falls due.
class BusyDialogs final : public PlatformDialogs
{
public:
    // Runs inside openFile(), while the window's add button is still waiting for its answer. Left
    // empty, it is skipped.
    std::function<void()> meanwhile;
    QString answer;
    QString openFile(QWidget*, const QString&, const QString&, const QString&) override
    {
        if (meanwhile)
            meanwhile();
        return answer;
    }
    QColor chooseColour(QWidget*, const QColor&) override { return {}; }
    QString saveFile(QWidget*, const QString&, const QString&, const QString&) override { return {}; }
    bool setUpPrinter(QWidget*, QPrinter&) override { return false; }
};

// Member order matters: the log needs the clock, and "closing" is built from the members above it.
// Being last, it is also destroyed before them.
struct ClosingAlone
{
    QTemporaryDir folder;
    ManualClock clock { QDateTime(QDate(2026, 12, 16), QTime(9, 15)) };
    MemoryEventLog log { clock };
    FakeProcessTable processes;
    ScriptedMessageService messages;
    BusyDialogs dialogs;
    Appearance appearance;
    QWidget mainWindow;
    ProgramClosing closing { processes, clock, log, messages, dialogs, appearance, folder.path() };
};

} // namespace

TEST(frmKapatilacakProgramlar, ItsOwnDialogsDoNotCloseIt)
{
    ClosingAlone c;
    c.mainWindow.show();
    c.closing.open(&c.mainWindow);
    const QPointer<frmKapatilacakProgramlar> w = c.closing.windowIfOpen();
    ASSERT_TRUE(w && QTest::qWaitForWindowActive(w));
    QWidget dialog;
    c.dialogs.answer = "/usr/bin/vlc";
    c.dialogs.meanwhile = [&] {
        dialog.show();
        dialog.activateWindow();
        // Waiting here lets the window's loss of activation be delivered while openFile() is still
        // running, the moment at which it must not close.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // Hidden before the answer is returned, so that the activation can go back to the window.
        dialog.hide();
    };
    click(*w, "cmdEkle");
    ASSERT_TRUE(w);
    EXPECT_EQ(namesShown(*w), QStringList { "vlc" });
    // The focus is back, so that a click outside still closes it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    c.mainWindow.activateWindow();
    EXPECT_TRUE(closedSoon(w));
}

TEST(frmKapatilacakProgramlar, ABellDuringItsFileDialogClosesItOnlyWhenTheDialogReturns)
{
    ClosingAlone c;
    c.processes.list = { { 4002, "vlc", 1, 1000, 1000, 12 } };
    ASSERT_TRUE(writeFile(c.closing.listFile(), "vlc*/usr/bin/vlc\r\n"));
    c.closing.open(&c.mainWindow);
    const QPointer<frmKapatilacakProgramlar> w = c.closing.windowIfOpen();
    ASSERT_TRUE(w);
    c.dialogs.answer = "/usr/bin/totem";
    c.dialogs.meanwhile = [&] {
        c.closing.ProgramlariKapat();
        // The window must outlive this call: its add button's handler has yet to get the answer
        // from openFile() and would otherwise return into a deleted object.
        EXPECT_TRUE(w && w->isVisible());
    };
    click(*w, "cmdEkle");
    EXPECT_EQ(c.processes.signalled, QStringList { "TERM 4002" });
    EXPECT_TRUE(closedSoon(w));
    // The chosen "totem" is dropped: closing for a bell does not save.
    EXPECT_EQ(readFile(c.closing.listFile()), "vlc*/usr/bin/vlc\r\n");
}
