/*
 * Drives the timetable page's report box through the real window and checks what comes out: the
 * saved workbook, the printed PDF, the messages and the log. Each test builds a seeded window,
 * ticks the day groups and queues answers for the save or print dialog before clicking, because a
 * dialog with no queued answer counts as cancelled. The fixture records messages and dialog
 * requests, so a test can also prove that nothing was asked or written.
 */
#include "bell/store/profile_operations.h"
#include "bell/store/profiles.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/window_fixture.h"
#include "tests/support/workbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

const char* const kTickAGroup = "Hafta İçi ve Hafta Sonu kutucuklarından en az birini seçmelisiniz";

// The window on the timetable page; Monday's first lesson is 08:30 in the main profile and 10:00 in
// "Sınav'lar", a second profile that is not in force.
struct ReportWindow : WindowFixture
{
    // The lambda seeds through w, the base part, because the derived object is not yet constructed
    // while the base constructor runs. The body then needs the finished window to open the page.
    ReportWindow()
        : WindowFixture(true, [](WindowFixture& w) {
            bool created = false;
            createMainProfileOnFirstStart(w.db, &created);
            createProfile(w.db, "Sınav'lar");
            w.db.run(
                "UPDATE TABLESAATPZT SET OGRN1 = '08:30', BASLA1 = '08:35', BITIR1 = '09:15' WHERE DUZEN = ?",
                { kMainProfileName });
            // The two profiles get different first lessons so that the time found in a report
            // tells which profile it was read from.
            w.db.run(
                "UPDATE TABLESAATPZT SET OGRN1 = '10:00', BASLA1 = '10:05', BITIR1 = '10:45' WHERE DUZEN = ?",
                { "Sınav'lar" });
        })
    {
        window->SayfaAc(frmListe::DersSaatleri);
    }
    void tick(bool weekdays, bool weekend) const
    {
        child<QCheckBox>("chkYazdirHaftaici")->setChecked(weekdays);
        child<QCheckBox>("chkYazdirHaftasonu")->setChecked(weekend);
    }
    // The profile must be selected before the click, which starts editing the current choice. The
    // timetable page is opened again afterwards because the report box is worked from there.
    void startEditing(const QString& profile) const
    {
        child<QComboBox>("cmbDuzenler")->setCurrentText(profile);
        click("cmdDuzenAyariBasla");
        window->SayfaAc(frmListe::DersSaatleri);
    }
};

// HOME set to a folder of the test's own while it lives (the save dialog opens on its desktop).
struct TemporaryHome
{
    QTemporaryDir dir;
    // Member initialisers run before the constructor body, so this keeps the old HOME before it is
    // replaced. The destructor body restores it before dir is destroyed and its folder removed.
    QByteArray saved = qgetenv("HOME");
    TemporaryHome() { qputenv("HOME", dir.path().toUtf8()); }
    ~TemporaryHome() { qputenv("HOME", saved); }
};

} // namespace

// Nothing is ticked here, so the test relies on both check boxes starting clear.
TEST(ReportBox, StandsOnThePageInBothViewsAndWithNoGroupTickedOnlyWarns)
{
    ReportWindow f;
    f.window->show();
    auto* box = f.child<QWidget>("fraRapor");
    EXPECT_TRUE(box->isVisible());
    f.click("cmdGun_0");
    EXPECT_TRUE(box->isVisible());

    for (const char* button : { "cmdExcel", "cmdYazdir" }) {
        SCOPED_TRACE(button);
        // Clearing first makes the count of one below belong to this button alone.
        f.messages.shown.clear();
        f.click(button);
        ASSERT_EQ(f.messages.shown.size(), 1);
        EXPECT_EQ(f.messages.shown[0].text, kTickAGroup);
        EXPECT_EQ(f.messages.shown[0].style, 16);
        EXPECT_EQ(f.messages.shown[0].title, "UYARI");
    }
    EXPECT_TRUE(f.dialogs.savePathsOffered.isEmpty());
    EXPECT_EQ(f.dialogs.printDialogsShown, 0);
}

TEST(ReportBox, TheSaveDialogOpensOnTheDesktopAndACancelWritesNothing)
{
    // Declared before the window, so HOME is already redirected when the window is built and stays
    // so until the window is gone.
    TemporaryHome home;
    ReportWindow f;
    f.tick(false, true);
    f.click("cmdExcel");
    // Without a desktop folder the dialog opens in the home folder.
    ASSERT_TRUE(QDir(home.dir.path()).mkdir("Desktop"));
    f.click("cmdExcel");
    EXPECT_EQ(f.dialogs.savePathsOffered,
        (QStringList { home.dir.filePath("Ders Saatleri"), home.dir.filePath("Desktop/Ders Saatleri") }));
    EXPECT_EQ(f.dialogs.filtersAsked, (QStringList { "Excel Dosyası (*.xlsx)", "Excel Dosyası (*.xlsx)" }));
    // The first cancelled save was offered in the home folder and the second in Desktop, so both
    // places are checked for stray files.
    EXPECT_EQ(
        QDir(home.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "Desktop" });
    EXPECT_TRUE(QDir(home.dir.filePath("Desktop")).isEmpty());
    EXPECT_TRUE(f.messages.shown.isEmpty());
    EXPECT_FALSE(f.log.contains("exported"));
}

TEST(ReportBox, TheSavedFileHoldsTheTimesOfTheProfileBeingWorkedOn)
{
    const struct
    {
        const char* edited; // the profile being edited; none: the one in force
        const char* mondayFirst;
    } cases[] = { { "", "08:30" }, { "Sınav'lar", "10:00" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edited);
        ReportWindow f;
        if (*c.edited)
            f.startEditing(QString::fromUtf8(c.edited));
        f.tick(true, true);
        // The name without its extension; the second save replaces the first without a question.
        const QString chosen = f.folder.file("rapor");
        f.dialogs.saveAnswers = { chosen, chosen + ".xlsx" };
        // The old content is no workbook, so reading the file back successfully proves that it was
        // replaced.
        ASSERT_TRUE(writeFile(chosen + ".xlsx", "eski"));
        f.click("cmdExcel");
        f.click("cmdExcel");
        // The extension must be added to the chosen name: "rapor" becomes "rapor.xlsx", and no
        // file is left under the bare name.
        EXPECT_FALSE(QFile::exists(chosen));
        const QList<Worksheet> book = readWorkbook(chosen + ".xlsx");
        ASSERT_EQ(sheetNames(book), (QStringList { "Hafta İçi", "Hafta Sonu" }));
        EXPECT_EQ(book[0].cell(3, 'B'), QString::fromUtf8(c.mondayFirst));
        EXPECT_TRUE(f.messages.shown.isEmpty());
        EXPECT_TRUE(f.log.contains("exported to " + chosen + ".xlsx"));
    }
}

TEST(ReportBox, PrintsEachTickedSheetWithTheCopiesChosenAndACancelPrintsNothing)
{
    ReportWindow f;
    f.tick(true, false);
    f.click("cmdYazdir"); // the print dialog is cancelled
    EXPECT_EQ(f.dialogs.printDialogsShown, 1);
    EXPECT_FALSE(f.log.contains("printed"));

    const QString pdf = f.folder.file("baskı.pdf");
    // One ticked sheet in two copies gives the two PDF pages expected below, while the log counts
    // them as 1 sheet and 2 copies.
    f.dialogs.printers = { { pdf, 2 } };
    f.click("cmdYazdir");
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2);
    for (const QString& page : pages) {
        EXPECT_TRUE(page.contains("Pazartesi"));
        EXPECT_TRUE(page.contains("08:30"));
        // Saturday belongs to the weekend sheet, which is not ticked.
        EXPECT_FALSE(page.contains("Cumartesi"));
    }
    EXPECT_TRUE(f.messages.shown.isEmpty());
    EXPECT_TRUE(f.log.contains("printed on '" + pdf + "': 1 sheets, 2 copies"));
}

TEST(ReportBox, ASaveOrPrintThatFailsTwiceIsToldInTurkishAndLogged)
{
    ReportWindow f;
    f.tick(true, true);
    // This folder is never created, so both the workbook and the PDF have nowhere to be written.
    const QString missing = f.folder.file("yok");
    f.dialogs.saveAnswers = { missing + "/Ders Saatleri.xlsx" };
    f.dialogs.printers = { { missing + "/baskı.pdf", 1 } };
    f.click("cmdExcel");
    f.click("cmdYazdir");
    // Each action is tried twice but reports once, so two clicks give two messages, not four.
    ASSERT_EQ(f.messages.shown.size(), 2);
    // Only the beginning is compared, because the text goes on with a reason after the colon.
    EXPECT_TRUE(f.messages.shown[0].text.startsWith(
        "Ders saatleri dosyaya yazılamadı.\n" + missing + "/Ders Saatleri.xlsx yazılamadı: "))
        << f.messages.shown[0].text.toStdString();
    EXPECT_EQ(f.messages.shown[1].text, "Ders saatleri yazdırılamadı.");
    for (const auto& shown : f.messages.shown) {
        EXPECT_EQ(shown.style, 16);
        EXPECT_EQ(shown.title, "Hata");
    }
    EXPECT_TRUE(f.log.contains("not exported, tried twice"));
    EXPECT_TRUE(f.log.contains("not printed on '" + missing + "/baskı.pdf', tried twice"));
    EXPECT_FALSE(QFile::exists(missing));
}
