/*
 * Drives the timetable page through a real window: the tests type into cells, tick boxes and press
 * buttons, then read back what the grid, the message boxes, the database, the log and today's work
 * list show. TimetableWindow opens the page on one weekday, and its helpers turn grid positions
 * into widget names and database columns. A typed value goes from cell to grid, by a save or a
 * copy to the day's table, and from the table to the work list when the day written is today. The
 * grid reads the database when a day button is clicked, so a test that changes rows behind it must
 * click the day or reload first. Answers to dialogs and message boxes are queued before the click
 * that asks for them.
 */
#include "bell/editing/frm_ozel_zil.h"
#include "bell/editing/ozel_gunler_page.h"
#include "bell/engine/timetable_edits.h"
#include "bell/store/profile_operations.h"
#include "tests/support/printers.h"
#include "tests/support/window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// A cell's background carries its state: red for a time that must be corrected, green for a
// special bell that reads and is enabled, white for neither. The tests compare exact colours, so
// another shade of red or green would fail them.
const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kWhite(255, 255, 255);

// The window with the timetable page open on a weekday (the fixture's today is a Wednesday, index 2).
struct TimetableWindow : WindowFixture
{
    // The base takes prepare and is built before this body runs, so rows that prepare changes are
    // in the database when the day is shown. Changes made later need a click on the day or
    // storeAndReload.
    explicit TimetableWindow(int day = 2, const std::function<void(WindowFixture&)>& prepare = {})
        : WindowFixture(true, prepare)
        , day(day)
    {
        // The page is opened before the day is chosen; the click on the day button is what fills
        // the grid from that day's table.
        window->SayfaAc(frmListe::DersSaatleri);
        click(QString("cmdGun_%1").arg(day));
    }
    // Runs sql on the database (the special-bell rows exist once the window has loaded), then loads it all
    // again as a start does and shows the day again.
    void storeAndReload(const QString& sql)
    {
        // A statement that fails ends the test by exception, because going on would check the old
        // rows and could pass for the wrong reason.
        if (!execSql(folder.databasePath(), sql))
            throw std::runtime_error("storeAndReload");
        // Loading does not keep this fixture's page and day, so both are chosen again after it, in
        // the constructor's order.
        window->Form_Load();
        window->SayfaAc(frmListe::DersSaatleri);
        click(QString("cmdGun_%1").arg(day));
    }
    // Counted from Monday: 0 is Monday, 2 Wednesday, 5 Saturday. It forms the day button's name
    // and is kept so that storeAndReload can return to the same day.
    int day;
    // The kind is Ogrn (student), Basla (teacher) or Bitir (exit). Rows count from 0 while columns
    // and captions count from 1, so cell("Ogrn", 2) is column OGRN3 and "3.Ders". In row 23 only
    // Bitir is used, as the power-off time, BITIR24.
    QLineEdit* cell(const char* kind, int row) const
    {
        return child<QLineEdit>(QString("%1_%2").arg(kind).arg(row));
    }
    // Types into a cell as a person does: the cell takes the focus, the keys go in, the focus leaves.
    void type(const char* kind, int row, const QString& keys) const
    {
        QLineEdit* edit = cell(kind, row);
        // The focus events are sent by hand, so the cell's enter and leave rules run without the
        // window having to be the active one. sendEvent delivers at once, so the time is already
        // cleaned or emptied when type returns.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &in);
        // The old time is selected so that the keys replace it; otherwise they would go in at the
        // cursor and mix with what the cell held.
        edit->selectAll();
        QTest::keyClicks(edit, keys);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    // Reads the Base role, the background of the text area, which is where the page puts its
    // marks.
    QColor colour(const char* kind, int row) const
    {
        return cell(kind, row)->palette().color(QPalette::Base);
    }
    // Gives one string for each row found, its columns joined by '|', as in "08:50|__:__". With
    // "*" the whole row becomes one value that can be compared before and after an action. Rows of
    // another profile, or of none, are left out by the filter.
    QStringList dayRow(const QString& table, const QString& columns) const
    {
        return queryRows(folder.databasePath(),
            QString("SELECT %1 FROM %2 WHERE DUZEN = 'Ana Düzen'").arg(columns, table));
    }
    // A real mouse release on the save button (the keyboard does not save).
    void saveWithTheMouse() const { QTest::mouseClick(child<QPushButton>("cmdKaydetSaat"), Qt::LeftButton); }
    // Row's three times and its four boxes (student, teacher, exit, break music) as "08:30|08:35|09:15|1110".
    QString rowShown(int row) const
    {
        QString boxes;
        for (const char* box : { "OgrnChk", "BaslaChk", "BittiChk", "TeneffusChk" })
            boxes += child<QCheckBox>(QString("%1_%2").arg(box).arg(row))->isChecked() ? '1' : '0';
        // displayText keeps the blanks of a cell, so an empty time reads "__:__" and a half-typed
        // one "11:__".
        return QStringList { cell("Ogrn", row)->displayText(), cell("Basla", row)->displayText(),
            cell("Bitir", row)->displayText(), boxes }
            .join('|');
    }
    // Opens the assistant's panel, fills its five fields and runs it.
    void runAssistant(const QStringList& values, bool breakMusic) const
    {
        click("cmdOtomatikZilSaati");
        for (int i = 0; i < 5; ++i) {
            auto* field = child<QLineEdit>(QString("OtomatikSaatAyarBaslangicSaati_%1").arg(i));
            field->setFocus();
            field->selectAll();
            // The order is first bell, minutes from student to teacher bell, lesson length, break
            // length, number of lessons. A list that is too short gives an empty string here,
            // which types nothing and leaves the field as it was.
            QTest::keyClicks(field, values.value(i));
        }
        child<QCheckBox>("chkOtomatikSaatAyarTeneffusMuzik")->setChecked(breakMusic);
        click("cmdOtomatikZilSaatiAyarla");
    }
    frmOzelZil& specialBell(const char* icon) const
    {
        click(icon);
        frmOzelZil* window = this->window->specialBellWindowIfOpen();
        // A function that returns a value cannot use ASSERT, so a missing window is reported by
        // exception. The reference belongs to the main window and must not be deleted by the test.
        if (!window)
            throw std::runtime_error("no special-bell window");
        return *window;
    }
    // Needs nothing but the special-bell window itself, so a test can still press its buttons
    // after the grid has moved on to another day.
    static void press(frmOzelZil& window, const char* button)
    {
        QTest::mouseClick(window.findChild<QAbstractButton*>(button), Qt::LeftButton);
    }
};

} // namespace

// Each case types into the same cell, so an invalid entry must also remove the time before it: 83
// comes after 08:40 and has to leave the cell empty, not at 08:40. 2500 fails on the hour and 0775
// on the minutes, while 2359 is the last minute accepted.
TEST(TimetableGrid, TypedTimesAreCleanedWhenTheCellIsLeft)
{
    TimetableWindow f;
    const struct
    {
        const char* keys;
        const char* shown;
    } cases[] = {
        { "0840", "08:40" }, // four digits fill a cell
        { "83", "__:__" }, // a time typed in part is dropped, never completed
        { "2500", "__:__" },
        { "0775", "__:__" },
        { "2359", "23:59" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        f.type("Basla", 4, c.keys);
        EXPECT_EQ(f.cell("Basla", 4)->displayText(), c.shown);
    }
}

TEST(TimetableGrid, AMistypedTimeOfATickedBellStaysMarkedAndTheCheckAndTheSaveNameIt)
{
    TimetableWindow f;
    // Two valid times are saved first, before their boxes are ticked. The refused save further
    // down can then be seen to leave 08:40 and 08:45 in the table instead of blanks.
    f.type("Ogrn", 2, "0840");
    f.type("Basla", 2, "0845");
    f.saveWithTheMouse();
    const QStringList saved = f.dayRow("TABLESAATCRS", "OGRN3, BASLA3");
    for (const char* box : { "OgrnChk_2", "BaslaChk_2" })
        f.child<QCheckBox>(box)->setChecked(true);
    f.child<QCheckBox>("OgrnChk_5")->setChecked(true); // ticked on a row never filled: no error
    f.type("Ogrn", 2, "2599");
    f.type("Basla", 2, "11");
    // The leave rule still empties the cells, but they stay red and say what was typed.
    EXPECT_EQ(f.cell("Ogrn", 2)->displayText(), "__:__");
    // Red needs both a ticked box and a time that was typed and dropped. Row 5 is ticked too but
    // nothing was typed there, so it stays white.
    EXPECT_EQ(f.colour("Ogrn", 2), kRed);
    EXPECT_EQ(f.cell("Ogrn", 2)->toolTip(), "Yazılan saat okunamadı: 25:99");
    EXPECT_EQ(f.cell("Basla", 2)->toolTip(), "Yazılan saat okunamadı: 11:__");
    EXPECT_EQ(f.colour("Ogrn", 5), kWhite);

    const QString named = "Şu saatler yanlış yazıldığı için silindi (kırmızı ile gösterilmiştir), lütfen "
                          "düzeltiniz ya da zilin kutucuğunu boşaltınız:\n3.Ders Öğrenci Saati (25:99)\n"
                          "3.Ders Öğretmen Saati (11:__)";
    f.click("cmdSaatleriKontrolEt");
    EXPECT_EQ(f.messages.shown.last().text, named);
    EXPECT_EQ(f.messages.shown.last().style, 16);
    // The save must add exactly one message. Comparing the text alone would also pass if the save
    // said nothing and the check's message were still the last.
    const qsizetype shown = f.messages.shown.size();
    f.saveWithTheMouse();
    EXPECT_EQ(f.messages.shown.size(), shown + 1);
    EXPECT_EQ(f.messages.shown.last().text, named);
    EXPECT_EQ(f.dayRow("TABLESAATCRS", "OGRN3, BASLA3"), saved);

    // A valid time typed, or the box unticked, takes the mark away; then the day checks and saves.
    f.type("Ogrn", 2, "0850");
    EXPECT_EQ(f.colour("Ogrn", 2), kWhite);
    EXPECT_EQ(f.cell("Ogrn", 2)->toolTip(), "");
    f.child<QCheckBox>("BaslaChk_2")->setChecked(false);
    EXPECT_EQ(f.colour("Basla", 2), kWhite);
    // Ticked again, the emptied cell is an error again: the bell would be lost.
    f.child<QCheckBox>("BaslaChk_2")->setChecked(true);
    EXPECT_EQ(f.colour("Basla", 2), kRed);
    f.click("cmdSaatleriKontrolEt");
    // Unticking hides the mark but keeps what was typed, so 11:__ is named again. The student bell
    // holds 08:50 by now and no longer belongs in the list.
    EXPECT_TRUE(f.messages.shown.last().text.endsWith("3.Ders Öğretmen Saati (11:__)"));
    f.child<QCheckBox>("BaslaChk_2")->setChecked(false);
    f.click("cmdSaatleriKontrolEt");
    EXPECT_EQ(f.messages.shown.last().text, "Saatler Düzgün");
    f.saveWithTheMouse();
    // With its box unticked the empty teacher cell is a valid state, and the save replaces the
    // stored 08:45 with a blank.
    EXPECT_EQ(f.dayRow("TABLESAATCRS", "OGRN3, BASLA3"), QStringList { "08:50|__:__" });
}

TEST(TimetableGrid, TheCheckMarksEachTimeNotLaterThanTheOneBeforeIt)
{
    TimetableWindow f;
    f.type("Ogrn", 0, "0830");
    f.type("Basla", 0, "0830"); // the same minute as the student bell
    f.type("Ogrn", 1, "0840");
    f.type("Bitir", 1, "0835"); // compared with 08:40, the nearest set time before it
    f.type("Bitir", 23, "0700"); // the power-off time is never checked
    f.click("cmdSaatleriKontrolEt");
    EXPECT_EQ(f.messages.shown.last().text, "Hatalı Saatler Kırmızı İle Gösterilmiştir, Lütfen Düzeltiniz !");
    EXPECT_EQ(f.messages.shown.last().style, 16);
    // Of a pair in the wrong order the later cell is marked, not the earlier one. 08:30 after
    // 08:30 marks the teacher bell, since equal is not later, and 08:35 after 08:40 marks the exit
    // bell. The blank teacher cell of row 1 is skipped.
    EXPECT_EQ(f.colour("Basla", 0), kRed);
    EXPECT_EQ(f.colour("Bitir", 1), kRed);
    EXPECT_EQ(f.colour("Ogrn", 0), kWhite);
    EXPECT_EQ(f.colour("Ogrn", 1), kWhite);
    EXPECT_EQ(f.colour("Bitir", 23), kWhite);

    f.type("Basla", 0, "0835");
    f.type("Bitir", 1, "0920");
    f.click("cmdSaatleriKontrolEt");
    EXPECT_EQ(f.messages.shown.last().text, "Saatler Düzgün");
    EXPECT_EQ(f.messages.shown.last().style, 64);
    EXPECT_EQ(f.colour("Basla", 0), kWhite);
}

TEST(TimetableGrid, SavingAnotherWeekdayWritesItsTableOnlyAndKeepsTodaysWorkList)
{
    TimetableWindow f(0); // Monday, while today is Wednesday
    // Both are taken before anything is typed, so the save of Monday can be compared with the list
    // and the table of Wednesday as they were.
    const WorkList today = f.window->schedule().workList;
    const QStringList wednesday = f.dayRow("TABLESAATCRS", "*");
    f.child<QCheckBox>("OgrnChk_0")->setChecked(true);
    f.type("Ogrn", 0, "0830");
    f.child<QCheckBox>("BaslaChk_0")->setChecked(true);
    f.type("Basla", 0, "0840");
    f.child<QCheckBox>("BittiChk_23")->setChecked(true);
    f.type("Bitir", 23, "1730");

    // The keyboard does not save; a mouse release does.
    f.child<QPushButton>("cmdKaydetSaat")->setFocus();
    // Space normally clicks a focused push button, so this would save if the page listened to the
    // click. The table must still hold the blank afterwards.
    QTest::keyClick(f.child<QPushButton>("cmdKaydetSaat"), Qt::Key_Space);
    EXPECT_EQ(f.dayRow("TABLESAATPZT", "OGRN1"), QStringList { "__:__" });
    f.saveWithTheMouse();

    // SAATCHECK holds four characters for each row, in the order student, teacher, exit, break
    // music. Row r starts at character 4 * r + 1 as substr counts, so row 23 starts at 93. The two
    // boxes ticked in row 0 give 1100, and the power-off box, an exit box, gives 0010.
    EXPECT_EQ(
        f.dayRow("TABLESAATPZT", "OGRN1, BASLA1, BITIR24, substr(SAATCHECK, 1, 4), substr(SAATCHECK, 93, 4)"),
        QStringList { "08:30|08:40|17:30|1100|0010" });
    EXPECT_EQ(f.dayRow("TABLESAATCRS", "*"), wednesday);
    EXPECT_EQ(f.window->schedule().workList, today);
    EXPECT_EQ(f.messages.shown.last().text, "Ayarlar Kaydedildi.");
    // The grid shows Monday again, read back from the database.
    EXPECT_EQ(f.cell("Basla", 0)->displayText(), "08:40");
    EXPECT_EQ(f.child<QLabel>("lblGun")->text(), "Pazartesi");
}

TEST(TimetableGrid, SavingTodayBuildsTheWorkListAgain)
{
    // The common teacher bell is switched on and given a sound file before the page opens, so the
    // time saved below has a bell to ring.
    TimetableWindow f(2, [](WindowFixture& w) {
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLEAYARLAR SET OGRTBASLADI = 1, OGRTBASLADIPATH = '" + w.soundFile("öğretmen.wav")
                + "'"));
    }); // Wednesday, today
    f.child<QCheckBox>("BaslaChk_0")->setChecked(true);
    f.type("Basla", 0, "2300");
    f.saveWithTheMouse();
    const WorkList& list = f.window->schedule().workList;
    // The list opens with an entry for the weekday, which has no time, so one bell makes two
    // entries and the bell is at index 1. The assert stops the test before an index outside the
    // list is read.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].Saat, "23:00");
    EXPECT_EQ(list[1].Is2, "Öğretmen Zili");
}

TEST(TimetableGrid, AWeekendCopyWritesBothWeekendDaysWithTheirSpecialBellsAndNothingElse)
{
    TimetableWindow f(5); // Saturday
    const QStringList weekday = f.dayRow("TABLESAATPZT", "*");
    // The fields are separated by '|'. The first is 1 for an enabled special bell and 0 for a
    // disabled one, and the second is the sound file. The bell goes to DERS 2, which is row 1 of
    // the grid.
    const QString tag = "1|/ses/özel.wav|7|3|0||7|0";
    ASSERT_TRUE(execSql(f.folder.databasePath(),
        "UPDATE TABLEOZELZIL SET OGRETMEN = '" + tag + "' WHERE GUN = 'CTESI' AND DERS = '2'"));
    f.click("cmdGun_5"); // read again, now with its special bell
    EXPECT_EQ(f.colour("Basla", 1), kGreen);
    EXPECT_EQ(
        f.child<QPushButton>("cmdSaatleriEsitle")->text(), "Hafta Sonu Tüm Saatleri Bugün İle Aynı Yap");
    // A screen reader hears the caption the button shows now, not the weekday one it was made with.
    EXPECT_EQ(accessibleNameOf(f.child<QPushButton>("cmdSaatleriEsitle")),
        "Hafta Sonu Tüm Saatleri Bugün İle Aynı Yap");
    f.type("Basla", 1, "1000");
    // The copy takes the grid as it stands: 10:00 was typed but not saved on its own, and it must
    // still reach Sunday's table.
    f.click("cmdSaatleriEsitle");
    EXPECT_EQ(f.dayRow("TABLESAATPAZAR", "BASLA2"), QStringList { "10:00" });
    EXPECT_EQ(queryRows(f.folder.databasePath(),
                  "SELECT GUN, OGRETMEN FROM TABLEOZELZIL WHERE DERS = '2' AND GUN IN ('CTESI', 'PAZAR') "
                  "ORDER BY GUN"),
        QStringList({ "CTESI|" + tag, "PAZAR|" + tag }));
    // Monday's whole row is compared, since a weekend copy has no business in a weekday's table.
    EXPECT_EQ(f.dayRow("TABLESAATPZT", "*"), weekday);
    EXPECT_EQ(f.messages.shown.last().text, "Ayarlar Kaydedildi.");
}

TEST(TimetableGrid, ACopyThatFailsMidwayWritesNothingAndSaysSo)
{
    TimetableWindow f(1); // Tuesday
    // Friday, the last weekday written, refuses the update.
    queryRows(f.folder.databasePath(),
        "CREATE TRIGGER fail BEFORE UPDATE ON TABLESAATCUMA BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
    // Taken after the trigger is created, because the trigger is part of the database and would
    // otherwise count as a difference. The days before Friday have already been written when the
    // update is refused, so an equal dump means they were rolled back as well.
    const QString withTrigger = dumpDatabase(f.folder.databasePath());
    f.type("Ogrn", 0, "0830");
    f.click("cmdSaatleriEsitle");
    EXPECT_EQ(dumpDatabase(f.folder.databasePath()), withTrigger);
    EXPECT_TRUE(f.log.contains("disk dolu"));
    EXPECT_EQ(f.messages.shown.last().text, "Ders saatleri kaydedilemedi.");
    EXPECT_EQ(f.messages.shown.last().style, 16);
}

TEST(TimetableGrid, CellsAreNamedForScreenReadersAndTheKeyboardGoesThroughTheDayInOrder)
{
    TimetableWindow f;
    const struct
    {
        const char* object;
        const char* name;
    } cases[] = {
        { "Ogrn_0", "1.Ders Öğrenci Saati" },
        { "Basla_12", "13.Ders Öğretmen Saati" },
        { "Bitir_22", "23.Ders Çıkış Saati" },
        { "OgrnChk_2", "3.Ders Öğrenci Zili" },
        { "BittiChk_0", "1.Ders Çıkış Zili" },
        { "TeneffusChk_4", "5.Ders Ara Müziği" },
        { "Bitir_23", "Bilgisayarı Kapatma Saati" },
        { "BittiChk_23", "Bilgisayarı Kapat" },
        { "ImgBasla_6", "7.Ders Öğretmen Özel Zil" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.child<QWidget>(c.object)->accessibleName(), QString::fromUtf8(c.name)) << c.object;
    // Row 23 has no lesson, so its other cells and its icon are hidden. isVisibleTo asks whether a
    // widget would show along with its window, so the answer does not depend on the window being
    // on the screen.
    EXPECT_FALSE(f.child<QWidget>("Ogrn_23")->isVisibleTo(f.window.get()));
    EXPECT_FALSE(f.child<QWidget>("ImgBitir_23")->isVisibleTo(f.window.get()));
    // nextInFocusChain gives the very next widget, so no box or icon may come between two time
    // cells: student, teacher, exit, then the student cell of the next row.
    EXPECT_EQ(f.cell("Ogrn", 0)->nextInFocusChain(), f.cell("Basla", 0));
    EXPECT_EQ(f.cell("Bitir", 0)->nextInFocusChain(), f.cell("Ogrn", 1));
    EXPECT_EQ(f.cell("Bitir", 11)->nextInFocusChain(), f.cell("Ogrn", 12));
}

TEST(TimetableGrid, ASpecialBellSavedForTodayRingsTodayAndOneForAnotherDayWaitsForItsDay)
{
    TimetableWindow f; // Wednesday, today
    // The name contains an apostrophe on purpose. Pasted unescaped into an SQL text it would end
    // the string early, so the path must come back from the database unchanged.
    const QString tune = f.soundFile("özel'zil.wav");
    f.child<QCheckBox>("BaslaChk_2")->setChecked(true);
    f.type("Basla", 2, "2300");
    // The time is saved before the special bell is set, because the work list is built from stored
    // times and the bell would have no time to ring at.
    f.saveWithTheMouse();
    f.click("ImgBasla_2");
    frmOzelZil* window = f.window->specialBellWindowIfOpen();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "3. Öğretmen Zili");
    // The file is queued before the change button is pressed, since that press opens the file
    // dialog and takes its answer from here.
    f.dialogs.files.push_back(tune);
    window->findChild<QAbstractButton*>("chkOzelZil")->click();
    QTest::mouseClick(window->findChild<QAbstractButton*>("cmdOzelZilDegistir"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QAbstractButton*>("cmdKaydet"), Qt::LeftButton);

    const QStringList stored = queryRows(f.folder.databasePath(),
        "SELECT OGRETMEN FROM TABLEOZELZIL WHERE GUN = 'CRS' AND DERS = '3' AND DUZEN = 'Ana Düzen'");
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored[0].startsWith("1|" + tune + "|")) << stored[0].toStdString();
    EXPECT_EQ(f.colour("Basla", 2), kGreen);
    EXPECT_EQ(f.messages.shown.last().text, "Özel zil ayarı kaydedilmiştir");
    // Today's list rings the special bell's own file.
    ASSERT_EQ(f.window->schedule().workList.size(), 2);
    // Field 1 of the entry's tag is the sound file, so this shows that the special bell's file,
    // not a common one, goes with the entry.
    EXPECT_EQ(f.window->schedule().workList[1].tag.section('|', 1, 1), tune);

    // Another day's special bell leaves today's list as it is.
    const WorkList today = f.window->schedule().workList;
    f.click("cmdGun_0");
    // The special-bell window is used again for the new cell, which is why the pointer taken on
    // Wednesday still serves here and why leftovers of the earlier cell have to be ruled out.
    f.click("ImgOgrn_0");
    // A cell without a tag shows nothing of the cell before: its own bell is set up from scratch.
    EXPECT_FALSE(window->findChild<QAbstractButton*>("chkOzelZil")->isChecked());
    EXPECT_EQ(window->findChild<QLineEdit*>("txtOzelZil")->text(), "");
    f.dialogs.files.push_back(tune);
    window->findChild<QAbstractButton*>("chkOzelZil")->click();
    QTest::mouseClick(window->findChild<QAbstractButton*>("cmdOzelZilDegistir"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QAbstractButton*>("cmdKaydet"), Qt::LeftButton);
    EXPECT_EQ(queryRows(f.folder.databasePath(),
                  "SELECT substr(OGRENCI, 1, 2) FROM TABLEOZELZIL WHERE GUN = 'PZT' AND DERS = '1'"),
        QStringList { "1|" });
    EXPECT_EQ(f.window->schedule().workList, today);

    // The day's reset, answered yes, empties Monday's special bells and whitens the grid.
    f.messages.answers.push_back(MesajEvet);
    QTest::mouseClick(window->findChild<QAbstractButton*>("cmdBugunSifirla"), Qt::LeftButton);
    // In SQLite || binds tighter than <>, so the three tags are joined first and a row counts as
    // soon as one of them holds text.
    EXPECT_EQ(
        queryRows(f.folder.databasePath(),
            "SELECT COUNT(*) FROM TABLEOZELZIL WHERE GUN = 'PZT' AND OGRENCI || OGRETMEN || CIKIS <> ''"),
        QStringList { "0" });
    EXPECT_EQ(f.colour("Ogrn", 0), kWhite);
    EXPECT_EQ(f.messages.shown.last().text, "Özel Zil Ayarları Kaydedildi.");
}

TEST(TimetableGrid, ASpecialBellWindowLeftOpenNeverSavesIntoAnotherDayOrProfile)
{
    // The window was opened on Tuesday's first teacher bell of the main profile; then the grid shows another
    // day or another profile. Its Kaydet must not land on that cell of what the grid shows now.
    using Step = std::function<void(TimetableWindow&)>;
    const struct
    {
        const char* what;
        Step away;
    } cases[] = {
        { "another day shown", [](TimetableWindow& f) { f.click("cmdGun_3"); } },
        { "another profile edited",
            [](TimetableWindow& f) {
                ASSERT_TRUE(createProfile(f.db, "Yaz Okulu"));
                // The signal is emitted directly, so the other page need not be opened and clicked
                // through. The assert after it confirms that the window really went into editing;
                // otherwise the case would test nothing.
                Q_EMIT f.child<OzelGunlerPage>("OzelGunlerPage")->editingStarted("Yaz Okulu");
                ASSERT_TRUE(f.window->schedule().DuzenAyarModu);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimetableWindow f(1, [](WindowFixture& w) {
            ASSERT_TRUE(execSql(w.folder.databasePath(),
                "UPDATE TABLESAATCRS SET OGRN1 = '09:16', SAATCHECK = '1000';"
                "UPDATE TABLEAYARLAR SET DERSBASLADI = 1, DERSBASLADIPATH = '"
                    + w.soundFile("zil.wav") + "'"));
        }); // Tuesday shown; today is Wednesday
        // Today's bell rings (three seconds) while the user works in the window.
        f.clock.advance(61 * 1000);
        // Moving the clock 61 seconds carries it into the next minute from whatever second it
        // starts at, and so to the 09:16 bell stored above. If nothing played here, the later
        // check that the bell rings on would mean nothing.
        ASSERT_EQ(f.player.state(), Player::State::Playing);
        frmOzelZil& window = f.specialBell("ImgBasla_0");
        // Ticking the box gives the window something to save. Without it a wrongly accepted save
        // might leave an empty tag and go unnoticed by the count below.
        window.findChild<QAbstractButton*>("chkOzelZil")->click();
        c.away(f);
        // The cell it was opened for is gone from the grid: so is the window, and the bell rings on.
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(f.player.state(), Player::State::Playing);
        // The button is pressed although its window is hidden, so that the save itself has to
        // refuse and does not rely on being out of reach.
        TimetableWindow::press(window, "cmdKaydet");
        // No day or profile is named, so a bell stored in any wrong place would be counted too.
        EXPECT_EQ(
            queryRows(f.folder.databasePath(), "SELECT COUNT(*) FROM TABLEOZELZIL WHERE OGRETMEN <> ''"),
            QStringList { "0" });
        EXPECT_EQ(f.colour("Basla", 0), kWhite);
    }
}

TEST(TimetableGrid, TheAssistantFillsTheDayShownAndTheDayIsThenSavedLikeATypedOne)
{
    TimetableWindow f(0);
    f.click("cmdOtomatikZilSaati");
    auto* panel = f.child<QWidget>("FrameZeminAyrac_18");
    EXPECT_TRUE(panel->isVisible());
    const char* values[] = { "0830", "05", "40", "10", "03" };
    for (int i = 0; i < 5; ++i) {
        auto* field = f.child<QLineEdit>(QString("OtomatikSaatAyarBaslangicSaati_%1").arg(i));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, values[i]);
    }
    f.child<QCheckBox>("chkOtomatikSaatAyarTeneffusMuzik")->setChecked(true);
    f.click("cmdOtomatikZilSaatiAyarla");
    EXPECT_EQ(f.messages.shown.last().text, "Saatler ayarlandı");
    // The break runs from the exit bell to the next teacher bell, and the student bell falls
    // inside it. The teacher bells come at 08:35, 09:25 and 10:15, which is 40 + 10 minutes apart.
    // Row 2 therefore starts at 10:10, five minutes before its teacher bell, and ends at 10:55.
    EXPECT_EQ(f.cell("Ogrn", 2)->displayText(), "10:10");
    EXPECT_EQ(f.cell("Bitir", 2)->displayText(), "10:55");
    EXPECT_TRUE(f.child<QCheckBox>("TeneffusChk_1")->isChecked());
    // No lesson follows the last one, so it gets no break music even though the assistant was
    // asked for it.
    EXPECT_FALSE(f.child<QCheckBox>("TeneffusChk_2")->isChecked());
    f.saveWithTheMouse();
    // Twelve characters cover rows 0 to 2: 1111, 1111 and 1110, the final 0 being the music box of
    // the last lesson.
    EXPECT_EQ(f.dayRow("TABLESAATPZT", "OGRN1, BASLA2, BITIR3, substr(SAATCHECK, 1, 12)"),
        QStringList { "08:30|09:25|10:55|111111111110" });
}

TEST(TimetableGrid, AnUnsavedTimeNeverReachesTodaysWorkList)
{
    // What the grid holds unsaved (a mistyped time the check refused, the assistant's day run past midnight)
    // stays out of today's list when another save builds it again (a special bell of today, the settings).
    using Step = std::function<void(TimetableWindow&)>;
    // The first teacher bell is saved at 23:00, so 22:30 in the row below it is out of order and
    // both the check and the save refuse it.
    const Step mistype = [](TimetableWindow& f) { f.type("Basla", 1, "2230"); };
    const struct
    {
        const char* what;
        Step unsaved;
    } steps[] = {
        { "refused by the check",
            [&](TimetableWindow& f) {
                mistype(f);
                f.click("cmdSaatleriKontrolEt");
            } },
        { "refused by the save",
            [&](TimetableWindow& f) {
                mistype(f);
                f.saveWithTheMouse();
            } },
        { "the assistant past midnight",
            [](TimetableWindow& f) {
                f.click("cmdOtomatikZilSaati");
                const char* values[] = { "2300", "05", "40", "10", "02" };
                // The second lesson's teacher bell falls at 23:45 + 10 = 23:55, and 40 minutes
                // later its exit bell would be at 00:35, past the end of the day.
                for (int i = 0; i < 5; ++i) {
                    auto* field = f.child<QLineEdit>(QString("OtomatikSaatAyarBaslangicSaati_%1").arg(i));
                    field->setFocus();
                    field->selectAll();
                    QTest::keyClicks(field, values[i]);
                }
                f.click("cmdOtomatikZilSaatiAyarla");
            } },
    };
    const struct
    {
        const char* what;
        Step run;
    } rebuilds[] = {
        { "a special bell of today",
            [](TimetableWindow& f) {
                // The window is saved without ticking anything, so today's list is built again
                // while its bells stay the same.
                f.click("ImgBasla_0");
                QTest::mouseClick(
                    f.window->specialBellWindowIfOpen()->findChild<QAbstractButton*>("cmdKaydet"),
                    Qt::LeftButton);
            } },
        { "the settings",
            [](TimetableWindow& f) {
                f.window->SayfaAc(frmListe::Ayarlar);
                f.click("cmdAyarKaydet");
            } },
    };
    // Every unsaved state is paired with every rebuild, and each pair gets a window of its own so
    // that nothing typed in one run is left in the grid of the next.
    for (const auto& step : steps) {
        for (const auto& rebuild : rebuilds) {
            SCOPED_TRACE(std::string(step.what) + ", then " + rebuild.what);
            TimetableWindow f(2, [](WindowFixture& w) {
                ASSERT_TRUE(execSql(w.folder.databasePath(),
                    "UPDATE TABLEAYARLAR SET OGRTBASLADI = 1, OGRTBASLADIPATH = '"
                        + w.soundFile("öğretmen.wav") + "'"));
            }); // Wednesday, today
            for (int row : { 0, 1 })
                f.child<QCheckBox>(QString("BaslaChk_%1").arg(row))->setChecked(true);
            f.type("Basla", 0, "2300");
            f.type("Basla", 1, "2330");
            f.saveWithTheMouse();
            // The times are read in list order. The first is empty, as it belongs to the weekday
            // entry, so two saved bells give three strings. The lambda reads the live schedule and
            // so can be called before and after the rebuild.
            const auto times = [&f] {
                QStringList shown;
                for (const WorkItem& item : f.window->schedule().workList)
                    shown << item.Saat;
                return shown;
            };
            ASSERT_EQ(times(), QStringList({ "", "23:00", "23:30" }));
            step.unsaved(f);
            rebuild.run(f);
            EXPECT_EQ(times(), QStringList({ "", "23:00", "23:30" }));
        }
    }
}

TEST(TimetableGrid, WithNoProfileInForceTheDayOfNoProfileIsSaved)
{
    // The only profile ended long ago; the timetable rows belong to no profile (their owner is Null).
    TimetableWindow f(0, [](WindowFixture& w) {
        w.db.run("INSERT INTO TABLEDUZEN VALUES ('Eski', '01.01.2020', '31.01.2020', '-')");
        // Without a WHERE clause the update takes Monday away from whichever profile owned it.
        // SAATCHECK gets four characters only, which describe row 0; the student bell is ticked.
        w.db.run("UPDATE TABLESAATPZT SET DUZEN = NULL, OGRN1 = '08:30', SAATCHECK = '1000'");
    });
    ASSERT_EQ(f.window->schedule().DuzenSimdiki, "");
    // The grid shows that day as stored, and its save keeps what was not typed over.
    EXPECT_EQ(f.rowShown(0), "08:30|__:__|__:__|1000");
    f.type("Basla", 0, "0840");
    f.saveWithTheMouse();
    // dayRow filters on the main profile and would find nothing here. The owner is tested with IS
    // NULL because = NULL is not true for any row. The teacher time is added, while 08:30 and the
    // boxes 1000 stay as stored.
    EXPECT_EQ(queryRows(f.folder.databasePath(),
                  "SELECT OGRN1, BASLA1, substr(SAATCHECK, 1, 4) FROM TABLESAATPZT WHERE DUZEN IS NULL"),
        QStringList { "08:30|08:40|1000" });
}

TEST(TimetableGrid, TheAssistantsEdgeDaysFillTheGridAndPassTheCheckAndTheSave)
{
    // With a 75-minute break the second teacher bell is at 09:35 + 75 minutes = 10:50 and the
    // student bell at 10:45, so the minutes must carry over more than an hour. With a gap of 0
    // both bells would fall on the same minute, which the check marks as an error, so the student
    // cell is left empty and unticked.
    const struct
    {
        const char* what;
        QStringList values; // first bell, gap, lesson, break, lessons
        QStringList rows; // rowShown of rows 0, 1, ... as expected; later rows are checked to be empty
        int lastRow; // the last row expected filled
    } cases[] = {
        { "one lesson", { "0830", "05", "40", "10", "01" }, { "08:30|08:35|09:15|1110" }, 0 },
        { "a 60-minute lesson and a 75-minute break", { "0830", "05", "60", "75", "02" },
            { "08:30|08:35|09:35|1111", "10:45|10:50|11:50|1110" }, 1 },
        // One bell for students and teachers: the teacher and exit bells only.
        { "a gap of 0", { "0830", "00", "40", "10", "02" },
            { "__:__|08:30|09:10|0111", "__:__|09:20|10:00|0110" }, 1 },
        { "23 lessons", { "0700", "05", "20", "10", "23" },
            { "07:00|07:05|07:25|1111", "07:30|07:35|07:55|1111" }, 22 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimetableWindow f(0); // Monday
        f.type("Bitir", 23, "1730"); // a power-off time the assistant empties
        f.child<QCheckBox>("BittiChk_23")->setChecked(true);
        f.runAssistant(c.values, true);
        ASSERT_EQ(f.messages.shown.last().text, "Saatler ayarlandı");
        for (int row = 0; row < c.rows.size(); ++row)
            EXPECT_EQ(f.rowShown(row), c.rows[row]) << row;
        // The table names only the first two rows of the long day, so its end is checked here.
        // Lessons start 20 + 10 = 30 minutes apart, so the teacher bell of row 22 is at 07:05 + 22
        // * 30 minutes = 18:05. It is the last lesson and has no break music.
        if (c.lastRow == 22) {
            EXPECT_EQ(f.rowShown(21), "17:30|17:35|17:55|1111");
            EXPECT_EQ(f.rowShown(22), "18:00|18:05|18:25|1110");
        }
        // Stops before row 23, which is the power-off row and is checked separately below.
        for (int row = c.lastRow + 1; row < 23; ++row)
            EXPECT_EQ(f.rowShown(row), "__:__|__:__|__:__|0000") << row;
        EXPECT_EQ(f.cell("Bitir", 23)->displayText(), "__:__");
        EXPECT_FALSE(f.child<QCheckBox>("BittiChk_23")->isChecked());

        f.click("cmdSaatleriKontrolEt");
        EXPECT_EQ(f.messages.shown.last().text, "Saatler Düzgün");
        f.saveWithTheMouse();
        EXPECT_EQ(f.messages.shown.last().text, "Ayarlar Kaydedildi.");
        // The query joins four columns into one string. Sections 0 to 2 of the expected row are
        // its three times, without the boxes, and the blank at the end is the emptied power-off
        // time.
        EXPECT_EQ(f.dayRow("TABLESAATPZT", "OGRN1 || '|' || BASLA1 || '|' || BITIR1 || '|' || BITIR24"),
            QStringList { c.rows[0].section('|', 0, 2) + "|__:__" });
        // A null override cursor means that a busy cursor set during the work has been taken off
        // again.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(TimetableGrid, ASingleBellDayRingsTheTeacherAndExitBellsOnly)
{
    // All three common bells are switched on and have a file, so the student bell is missing from
    // the list because of the day's gap of 0 and not because of the settings.
    TimetableWindow f(2, [](WindowFixture& w) {
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLEAYARLAR SET OGRTBASLADI = 1, DERSBASLADI = 1, DERSBITTI = 1, OGRTBASLADIPATH = '"
                + w.soundFile("öğretmen.wav") + "', DERSBASLADIPATH = '" + w.soundFile("öğrenci.wav")
                + "', DERSBITTIPATH = '" + w.soundFile("çıkış.wav") + "'"));
    }); // Wednesday, today
    f.runAssistant({ "2200", "00", "40", "10", "02" }, false);
    f.saveWithTheMouse();
    QStringList items;
    for (const WorkItem& item : f.window->schedule().workList)
        items << item.Saat + " " + item.Is2;
    // The lessons run 22:00 to 22:40 and, after ten minutes, 22:50 to 23:30. The weekday entry has
    // an empty time, hence the leading space in its string.
    EXPECT_EQ(items,
        QStringList({ " Çarşamba", "22:00 Öğretmen Zili", "22:40 Çıkış Zili", "22:50 Öğretmen Zili",
            "23:30 Çıkış Zili" }));
}

TEST(TimetableGrid, SavesTheDatabaseRefusesWriteNothingAndSayWhy)
{
    using Action = std::function<void(TimetableWindow&)>;
    // The trigger text is put into a CREATE TRIGGER statement below. The weekday reset is refused
    // on Friday's rows alone, so other days may already be emptied when it fails, and the
    // unchanged dump shows that they came back.
    const struct
    {
        const char* what;
        const char* trigger; // the statement that makes the database refuse
        Action act;
        const char* message;
    } cases[] = {
        { "the day", "BEFORE UPDATE ON TABLESAATPZT",
            [](TimetableWindow& f) {
                f.type("Basla", 0, "0840");
                f.saveWithTheMouse();
            },
            "Ders saatleri kaydedilemedi." },
        { "a special bell", "BEFORE UPDATE ON TABLEOZELZIL",
            [](TimetableWindow& f) {
                frmOzelZil& window = f.specialBell("ImgBasla_0");
                window.findChild<QAbstractButton*>("chkOzelZil")->click();
                TimetableWindow::press(window, "cmdKaydet");
            },
            "Özel zil ayarı kaydedilemedi." },
        { "the weekday reset", "BEFORE UPDATE ON TABLEOZELZIL WHEN NEW.GUN = 'CUMA'",
            [](TimetableWindow& f) {
                frmOzelZil& window = f.specialBell("ImgBasla_0");
                f.messages.answers.push_back(MesajEvet);
                TimetableWindow::press(window, "cmdHaftaIciOzelZilHepsiniSifirla");
            },
            "Özel zil ayarları silinemedi." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TimetableWindow f(0);
        // Monday and Friday get a student bell, so the reset has something to empty and the grid
        // has a green cell. The actions work on the teacher cell beside it and leave that mark to
        // be compared.
        f.storeAndReload(
            "UPDATE TABLEOZELZIL SET OGRENCI = '1|/ses/a.wav|7|3|0||7|0' WHERE DERS = '1' AND GUN IN "
            "('PZT', 'CUMA')");
        queryRows(f.folder.databasePath(),
            QString("CREATE TRIGGER fail %1 BEGIN SELECT RAISE(ABORT, 'disk dolu'); END").arg(c.trigger));
        // Taken once the trigger exists, so that only the refused action could make a difference.
        const QString before = dumpDatabase(f.folder.databasePath());
        c.act(f);
        EXPECT_EQ(dumpDatabase(f.folder.databasePath()), before);
        // The database's own reason goes to the log, while the message box shows a plain sentence
        // for the action that failed.
        EXPECT_TRUE(f.log.contains("disk dolu"));
        EXPECT_EQ(f.messages.shown.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(f.messages.shown.last().style, 16);
        // Nothing the database refused is shown as saved.
        EXPECT_EQ(f.colour("Ogrn", 0), kGreen);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(TimetableGrid, TheGroupResetsEmptyTheirDaysAndTheWeekendResetLeavesTheGridsBellsDisabled)
{
    const QString tag = "1|/ses/a.wav|7|3|0||7|0";
    // Lists the days whose first student bell still has a tag, in the alphabetical order of the
    // day codes, not in the order of the week.
    const auto special = [](TimetableWindow& f) {
        return queryRows(f.folder.databasePath(),
            "SELECT GUN FROM TABLEOZELZIL WHERE OGRENCI <> '' AND DERS = '1' ORDER BY GUN");
    };
    {
        // Each block has its own window, so the weekend part starts with all seven days filled
        // again.
        TimetableWindow f(0);
        f.storeAndReload("UPDATE TABLEOZELZIL SET OGRENCI = '" + tag + "' WHERE DERS = '1'");
        frmOzelZil& window = f.specialBell("ImgOgrn_0");
        // "No" changes nothing.
        f.messages.answers.push_back(MesajHayir);
        TimetableWindow::press(window, "cmdHaftaIciOzelZilHepsiniSifirla");
        // All seven days still have their bell, so the refused question changed nothing in the
        // weekend or in the weekdays.
        EXPECT_EQ(special(f).size(), 7);
        EXPECT_EQ(f.messages.shown.last().style, 292);
        f.messages.answers.push_back(MesajEvet);
        TimetableWindow::press(window, "cmdHaftaIciOzelZilHepsiniSifirla");
        EXPECT_EQ(special(f), QStringList({ "CTESI", "PAZAR" }));
        EXPECT_EQ(f.colour("Ogrn", 0), kWhite);
        EXPECT_EQ(f.messages.shown.last().text, "Özel Zil Ayarları Kaydedildi.");
    }
    {
        TimetableWindow f(5);
        f.storeAndReload("UPDATE TABLEOZELZIL SET OGRENCI = '" + tag + "' WHERE DERS = '1'"); // Saturday
        frmOzelZil& window = f.specialBell("ImgOgrn_0");
        f.messages.answers.push_back(MesajEvet);
        TimetableWindow::press(window, "cmdHaftaSonuOzelZilHepsiniSifirla");
        // The weekend days are gone from the database, and the five weekdays are listed by code.
        EXPECT_EQ(special(f), QStringList({ "CRS", "CUMA", "PRS", "PZT", "SALI" }));
        // The grid keeps Saturday's bell, disabled: white, and its window shows it unticked.
        EXPECT_EQ(f.colour("Ogrn", 0), kWhite);
        // The icon is clicked again so that the window is filled from the grid's present state and
        // does not show what it held before the reset.
        frmOzelZil& again = f.specialBell("ImgOgrn_0");
        EXPECT_FALSE(again.findChild<QAbstractButton*>("chkOzelZil")->isChecked());
        EXPECT_EQ(again.findChild<QLineEdit*>("txtOzelZil")->text(), "");
    }
}

TEST(TimetableGrid, AStoredTagThatDoesNotReadIsNoSpecialBellAnywhere)
{
    TimetableWindow f(2); // Wednesday, today
    const QString common = f.soundFile("öğretmen.wav");
    const QString own = f.soundFile("özel.wav");
    // SAATCHECK ticks the teacher bell in rows 0, 1 and 2. The first tag has a word where the
    // others have a number, the second ends after four fields, and the third is complete with
    // zeros in it. All three have a 1 in front and a sound file, so neither of those decides
    // whether a tag reads.
    f.storeAndReload("UPDATE TABLEAYARLAR SET OGRTBASLADI = 1, OGRTBASLADIPATH = '" + common
        + "';"
          "UPDATE TABLESAATCRS SET BASLA1 = '22:00', BASLA2 = '22:30', BASLA3 = '23:00', SAATCHECK = "
          "'010001000100';"
          "UPDATE TABLEOZELZIL SET OGRETMEN = CASE DERS WHEN '1' THEN '1|"
        + own + "|yedi|3|0||7|0' WHEN '2' THEN '1|" + own + "|7|3' WHEN '3' THEN '1|" + own
        + "|7|0|0||7|0' END WHERE GUN = 'CRS' AND DERS IN ('1', '2', '3')");
    // Rows 1 and 2 do not read: white, logged, the common bell rings. Row 3 is a special bell.
    EXPECT_EQ(f.colour("Basla", 0), kWhite);
    EXPECT_EQ(f.colour("Basla", 1), kWhite);
    EXPECT_EQ(f.colour("Basla", 2), kGreen);
    // The log must hold the text that did not read, so that a bell ignored for this reason can be
    // traced.
    EXPECT_TRUE(f.log.contains("yedi"));
    QStringList items;
    for (const WorkItem& item : f.window->schedule().workList)
        items << item.Saat + " " + item.Is2;
    // The star in front of the name marks a special bell. The two bells whose tags do not read are
    // still in the list at their times, under the common name.
    EXPECT_EQ(items,
        QStringList({ " Çarşamba", "22:00 Öğretmen Zili", "22:30 Öğretmen Zili", "23:00 *Öğretmen Zili" }));
    frmOzelZil& window = f.specialBell("ImgBasla_0");
    EXPECT_FALSE(window.findChild<QAbstractButton*>("chkOzelZil")->isChecked());
}

TEST(TimetableGrid, MarksGoGreenToRedToWhiteAndGreenComesBackWithTheDay)
{
    TimetableWindow f(0);
    f.storeAndReload(
        "UPDATE TABLESAATPZT SET OGRN1 = '08:30', BASLA1 = '08:35';"
        "UPDATE TABLEOZELZIL SET OGRETMEN = '1|/ses/a.wav|7|3|0||7|0' WHERE GUN = 'PZT' AND DERS = '1'");
    ASSERT_EQ(f.colour("Basla", 0), kGreen);
    // 08:30 equals the student bell before it, so the check refuses it.
    f.type("Basla", 0, "0830");
    f.click("cmdSaatleriKontrolEt");
    EXPECT_EQ(f.colour("Basla", 0), kRed);
    f.type("Basla", 0, "0840");
    f.click("cmdSaatleriKontrolEt");
    // The check paints a cell that passes white, even one with a special bell. Green is set when
    // the day is read from the database.
    EXPECT_EQ(f.colour("Basla", 0), kWhite);
    f.saveWithTheMouse();
    // The save shows the day again from the database, which brings the green back and proves that
    // the special bell itself was not lost while its mark was gone.
    EXPECT_EQ(f.colour("Basla", 0), kGreen);
}

TEST(TimetableGrid, ACellTakenByTabOrByTheMouseIsSelectedWhole)
{
    TimetableWindow f(0, [](WindowFixture& w) {
        ASSERT_TRUE(execSql(w.folder.databasePath(), "UPDATE TABLESAATPZT SET BASLA1 = '08:35'"));
    });
    // The keyboard and mouse focus here is real, unlike the events that type sends, and Qt gives
    // it only to a widget in the active window. The test therefore waits for activation before it
    // moves the focus.
    f.window->show();
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    QLineEdit* student = f.cell("Ogrn", 0);
    QLineEdit* teacher = f.cell("Basla", 0);

    student->setFocus();
    QTest::keyClick(student, Qt::Key_Tab);
    // Lets work that was posted by the focus change run before the selection is looked at.
    QApplication::processEvents();
    ASSERT_TRUE(teacher->hasFocus());
    EXPECT_EQ(teacher->selectedText(), "08:35");
    // Four digits then replace the time.
    QTest::keyClicks(teacher, "0910");
    EXPECT_EQ(teacher->displayText(), "09:10");

    // A click that gives the focus places the cursor first; the whole time is selected after it.
    student->setFocus();
    QApplication::processEvents();
    QTest::mouseClick(teacher, Qt::LeftButton, {}, teacher->rect().center());
    QApplication::processEvents();
    ASSERT_TRUE(teacher->hasFocus());
    EXPECT_EQ(teacher->selectedText(), "09:10");
}

TEST(TimetableGrid, CopyingAWeekdayWritesTheFiveWeekdaysWithTheirSpecialBellsAndTodaysListFollows)
{
    // Monday shows that today's list follows even if today is only a target of the copy; Wednesday
    // shows the same when today is its source.
    for (const int day : { 0, 2 }) { // Monday, then Wednesday (today)
        SCOPED_TRACE(day);
        TimetableWindow f(day, [](WindowFixture& w) {
            ASSERT_TRUE(execSql(w.folder.databasePath(),
                "UPDATE TABLEAYARLAR SET OGRTBASLADI = 1, OGRTBASLADIPATH = '" + w.soundFile("öğretmen.wav")
                    + "'"));
        });
        const QStringList weekend = f.dayRow("TABLESAATCTESI", "*") + f.dayRow("TABLESAATPAZAR", "*");
        const QString tag = "0|/ses/kapalı.wav|7|3|0||7|0"; // a disabled special bell travels with its day
        // DERS 4 is row 3 of the grid, and dayCodes gives the code of the day shown. The grid does
        // not know of this bell until the day button is clicked again below.
        ASSERT_TRUE(execSql(f.folder.databasePath(),
            QString("UPDATE TABLEOZELZIL SET CIKIS = '%1' WHERE DERS = '4' AND GUN = '%2'")
                .arg(tag, dayCodes()[day])));
        f.click(QString("cmdGun_%1").arg(day));
        f.child<QCheckBox>("BaslaChk_0")->setChecked(true);
        f.type("Basla", 0, "2330");
        // Loading the window may have logged a rebuild already. With the lines cleared, the entry
        // found later must come from the copy.
        f.log.lines.clear();
        f.click("cmdSaatleriEsitle");
        EXPECT_EQ(f.messages.shown.last().text, "Ayarlar Kaydedildi.");
        // The SQL joins the time and the first four boxes without a separator: 23:30 and 0100, the
        // teacher box alone.
        for (const char* table :
            { "TABLESAATPZT", "TABLESAATSALI", "TABLESAATCRS", "TABLESAATPRS", "TABLESAATCUMA" })
            EXPECT_EQ(f.dayRow(table, "BASLA1 || substr(SAATCHECK, 1, 4)"), QStringList { "23:300100" })
                << table;
        EXPECT_EQ(f.dayRow("TABLESAATCTESI", "*") + f.dayRow("TABLESAATPAZAR", "*"), weekend);
        // The tag is bound as a parameter, so the whole text is compared exactly as it was stored,
        // including the 0 that keeps the bell disabled.
        EXPECT_EQ(queryRows(f.folder.databasePath(),
                      "SELECT GUN FROM TABLEOZELZIL WHERE DERS = '4' AND CIKIS = ? ORDER BY GUN", { tag }),
            QStringList({ "CRS", "CUMA", "PRS", "PZT", "SALI" }));
        // Today (Wednesday) is among the weekdays: its list is built again, with the new bell.
        EXPECT_TRUE(f.log.contains("work list rebuilt"));
        ASSERT_FALSE(f.window->schedule().workList.isEmpty());
        EXPECT_EQ(f.window->schedule().workList.last().Saat, "23:30");
        // GunAdi counts the days from 1 and the fixture from 0, hence the + 1. The page must still
        // show the day that was copied, not the last one written.
        EXPECT_EQ(f.child<QLabel>("lblGun")->text(), GunAdi(day + 1));
    }
}
