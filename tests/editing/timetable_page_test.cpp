#include "bell/editing/frm_ozel_zil.h"
#include "bell/engine/timetable_edits.h"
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

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kWhite(255, 255, 255);

// The window with the timetable page open on a weekday (the fixture's today is a Wednesday, index 2).
struct TimetableWindow : WindowFixture
{
    explicit TimetableWindow(int day = 2, const std::function<void(WindowFixture&)>& prepare = {})
        : WindowFixture(true, prepare)
    {
        window->SayfaAc(frmListe::DersSaatleri);
        click(QString("cmdGun_%1").arg(day));
    }
    QLineEdit* cell(const char* kind, int row) const
    {
        return child<QLineEdit>(QString("%1_%2").arg(kind).arg(row));
    }
    // Types into a cell as a person does: the cell takes the focus, the keys go in, the focus leaves.
    void type(const char* kind, int row, const QString& keys) const
    {
        QLineEdit* edit = cell(kind, row);
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &in);
        edit->selectAll();
        QTest::keyClicks(edit, keys);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(edit, &out);
    }
    QColor colour(const char* kind, int row) const
    {
        return cell(kind, row)->palette().color(QPalette::Base);
    }
    QStringList dayRow(const QString& table, const QString& columns) const
    {
        return queryRows(folder.databasePath(),
            QString("SELECT %1 FROM %2 WHERE DUZEN = 'Ana Düzen'").arg(columns, table));
    }
    // A real mouse release on the save button (the keyboard does not save).
    void saveWithTheMouse() const { QTest::mouseClick(child<QPushButton>("cmdKaydetSaat"), Qt::LeftButton); }
};

} // namespace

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
    QTest::keyClick(f.child<QPushButton>("cmdKaydetSaat"), Qt::Key_Space);
    EXPECT_EQ(f.dayRow("TABLESAATPZT", "OGRN1"), QStringList { "__:__" });
    f.saveWithTheMouse();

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
    TimetableWindow f(2, [](WindowFixture& w) {
        ASSERT_TRUE(execSql(w.folder.databasePath(),
            "UPDATE TABLEAYARLAR SET OGRTBASLADI = 1, OGRTBASLADIPATH = '" + w.soundFile("öğretmen.wav")
                + "'"));
    }); // Wednesday, today
    f.child<QCheckBox>("BaslaChk_0")->setChecked(true);
    f.type("Basla", 0, "2300");
    f.saveWithTheMouse();
    const WorkList& list = f.window->schedule().workList;
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].Saat, "23:00");
    EXPECT_EQ(list[1].Is2, "Öğretmen Zili");
}

TEST(TimetableGrid, AWeekendCopyWritesBothWeekendDaysWithTheirSpecialBellsAndNothingElse)
{
    TimetableWindow f(5); // Saturday
    const QStringList weekday = f.dayRow("TABLESAATPZT", "*");
    const QString tag = "1|/ses/özel.wav|7|3|0||7|0";
    ASSERT_TRUE(execSql(f.folder.databasePath(),
        "UPDATE TABLEOZELZIL SET OGRETMEN = '" + tag + "' WHERE GUN = 'CTESI' AND DERS = '2'"));
    f.click("cmdGun_5"); // read again, now with its special bell
    EXPECT_EQ(f.colour("Basla", 1), kGreen);
    EXPECT_EQ(
        f.child<QPushButton>("cmdSaatleriEsitle")->text(), "Hafta Sonu Tüm Saatleri Bugün İle Aynı Yap");
    f.type("Basla", 1, "1000");
    f.click("cmdSaatleriEsitle");
    EXPECT_EQ(f.dayRow("TABLESAATPAZAR", "BASLA2"), QStringList { "10:00" });
    EXPECT_EQ(queryRows(f.folder.databasePath(),
                  "SELECT GUN, OGRETMEN FROM TABLEOZELZIL WHERE DERS = '2' AND GUN IN ('CTESI', 'PAZAR') "
                  "ORDER BY GUN"),
        QStringList({ "CTESI|" + tag, "PAZAR|" + tag }));
    EXPECT_EQ(f.dayRow("TABLESAATPZT", "*"), weekday);
    EXPECT_EQ(f.messages.shown.last().text, "Ayarlar Kaydedildi.");
}

TEST(TimetableGrid, ACopyThatFailsMidwayWritesNothingAndSaysSo)
{
    TimetableWindow f(1); // Tuesday
    // Friday, the last weekday written, refuses the update.
    queryRows(f.folder.databasePath(),
        "CREATE TRIGGER fail BEFORE UPDATE ON TABLESAATCUMA BEGIN SELECT RAISE(ABORT, 'disk dolu'); END");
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
    EXPECT_FALSE(f.child<QWidget>("Ogrn_23")->isVisibleTo(f.window.get()));
    EXPECT_FALSE(f.child<QWidget>("ImgBitir_23")->isVisibleTo(f.window.get()));
    EXPECT_EQ(f.cell("Ogrn", 0)->nextInFocusChain(), f.cell("Basla", 0));
    EXPECT_EQ(f.cell("Bitir", 0)->nextInFocusChain(), f.cell("Ogrn", 1));
    EXPECT_EQ(f.cell("Bitir", 11)->nextInFocusChain(), f.cell("Ogrn", 12));
}

TEST(TimetableGrid, ASpecialBellSavedForTodayRingsTodayAndOneForAnotherDayWaitsForItsDay)
{
    TimetableWindow f; // Wednesday, today
    const QString tune = f.soundFile("özel'zil.wav");
    f.child<QCheckBox>("BaslaChk_2")->setChecked(true);
    f.type("Basla", 2, "2300");
    f.saveWithTheMouse();
    f.click("ImgBasla_2");
    frmOzelZil* window = f.window->specialBellWindowIfOpen();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "3. Öğretmen Zili");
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
    EXPECT_EQ(f.window->schedule().workList[1].tag.section('|', 1, 1), tune);

    // Another day's special bell leaves today's list as it is.
    const WorkList today = f.window->schedule().workList;
    f.click("cmdGun_0");
    f.click("ImgOgrn_0");
    // A cell without a tag keeps what the window showed: the box is still ticked from the last cell.
    EXPECT_TRUE(window->findChild<QAbstractButton*>("chkOzelZil")->isChecked());
    QTest::mouseClick(window->findChild<QAbstractButton*>("cmdKaydet"), Qt::LeftButton);
    EXPECT_EQ(queryRows(f.folder.databasePath(),
                  "SELECT substr(OGRENCI, 1, 2) FROM TABLEOZELZIL WHERE GUN = 'PZT' AND DERS = '1'"),
        QStringList { "1|" });
    EXPECT_EQ(f.window->schedule().workList, today);

    // The day's reset, answered yes, empties Monday's special bells and whitens the grid.
    f.messages.answers.push_back(MesajEvet);
    QTest::mouseClick(window->findChild<QAbstractButton*>("cmdBugunSifirla"), Qt::LeftButton);
    EXPECT_EQ(
        queryRows(f.folder.databasePath(),
            "SELECT COUNT(*) FROM TABLEOZELZIL WHERE GUN = 'PZT' AND OGRENCI || OGRETMEN || CIKIS <> ''"),
        QStringList { "0" });
    EXPECT_EQ(f.colour("Ogrn", 0), kWhite);
    EXPECT_EQ(f.messages.shown.last().text, "Özel Zil Ayarları Kaydedildi.");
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
    EXPECT_EQ(f.cell("Ogrn", 2)->displayText(), "10:10");
    EXPECT_EQ(f.cell("Bitir", 2)->displayText(), "10:55");
    EXPECT_TRUE(f.child<QCheckBox>("TeneffusChk_1")->isChecked());
    EXPECT_FALSE(f.child<QCheckBox>("TeneffusChk_2")->isChecked());
    f.saveWithTheMouse();
    EXPECT_EQ(f.dayRow("TABLESAATPZT", "OGRN1, BASLA2, BITIR3, substr(SAATCHECK, 1, 12)"),
        QStringList { "08:30|09:25|10:55|111111111110" });
}

TEST(TimetableGrid, AnUnsavedTimeNeverReachesTodaysWorkList)
{
    // What the grid holds unsaved (a mistyped time the check refused, the assistant's day run past midnight)
    // stays out of today's list when another save builds it again (a special bell of today, the settings).
    using Step = std::function<void(TimetableWindow&)>;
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
        w.db.run("UPDATE TABLESAATPZT SET DUZEN = NULL");
    });
    ASSERT_EQ(f.window->schedule().DuzenSimdiki, "");
    f.type("Basla", 0, "0840");
    f.saveWithTheMouse();
    EXPECT_EQ(queryRows(f.folder.databasePath(), "SELECT BASLA1 FROM TABLESAATPZT WHERE DUZEN IS NULL"),
        QStringList { "08:40" });
}
