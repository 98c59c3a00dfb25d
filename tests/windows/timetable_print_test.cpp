/*
 * Prints a small two-sheet timetable to PDF files and reads the pages back as text to see what
 * landed where. It covers both ways in: writeTimetablePdf(), which takes a path and reports an
 * error text, and printTimetable(), which works on a printer the caller has set up. Output goes to
 * a temporary folder that is removed with the test.
 */
#include "bell/engine/timetable_export.h"
#include "bell/windows/timetable_print.h"
#include "tests/support/files.h"
#include "tests/support/pdf_pages.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// Monday with two lessons (the second with its exit bell only), an empty rest of the week, and a Sunday with
// one lesson.
TimetableReport twoSheets()
{
    // The sheets differ in row count and day names, so a page that shows the wrong sheet, or rows
    // sized for the other one, is noticed.
    TimetableSheet week { "Hafta İçi", {} };
    week.days.append(
        ReportDay { "Pazartesi", { { "08:30", "08:35", "09:15" }, { "__:__", "__:__", "10:05" } } });
    for (const char* day : { "Salı", "Çarşamba", "Perşembe", "Cuma" })
        week.days.append(ReportDay { QString::fromUtf8(day), {} });
    TimetableSheet weekend { "Hafta Sonu", {} };
    // A day without lessons: its name must still appear on the page.
    weekend.days.append(ReportDay { "Cumartesi", {} });
    weekend.days.append(ReportDay { "Pazar", { { "11:10", "11:15", "11:55" } } });
    return { { week, weekend } };
}

} // namespace

TEST(TimetablePrint, APdfHasOnePagePerSheetWithTheTableOfThatSheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Ders Saatleri.pdf");
    QString error;
    ASSERT_TRUE(writeTimetablePdf(twoSheets(), path, &error)) << error.toStdString();
    EXPECT_TRUE(readFile(path).startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(path), 2);
    const QStringList pages = pdfPageTexts(path);
    // Stops here on a wrong count, because the pages are indexed below.
    ASSERT_EQ(pages.size(), 2);
    for (const char* text : { "Pazartesi", "Salı", "Çarşamba", "Perşembe", "Cuma", "Öğrenci", "Öğretmen",
             "Çıkış", "1.Ders", "2.Ders", "08:30", "08:35", "09:15", "10:05" })
        EXPECT_TRUE(pages[0].contains(QString::fromUtf8(text))) << text << "\n" << pages[0].toStdString();
    // The weekdays have two lessons at most: two rows.
    EXPECT_FALSE(pages[0].contains("3.Ders"));
    EXPECT_FALSE(pages[0].contains("Cumartesi"));
    for (const char* text : { "Cumartesi", "Pazar", "1.Ders", "11:10", "11:55" })
        EXPECT_TRUE(pages[1].contains(QString::fromUtf8(text))) << text << "\n" << pages[1].toStdString();
    // Rows are counted for each sheet: the weekend has one lesson, even though the weekdays have
    // two.
    EXPECT_FALSE(pages[1].contains("2.Ders"));
    // "Pazartesi" also contains "Pazar", so this makes sure the match above came from Sunday and
    // not from Monday.
    EXPECT_FALSE(pages[1].contains("Pazartesi"));
}

TEST(TimetablePrint, EverySheetIsPrintedAsOftenAsTheCopiesAskAndAFailedStartIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kopyalar.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    prepareTimetablePrinter(printer);
    printer.setCopyCount(3);
    // A PDF writer makes no copies itself: the pages are printed again.
    ASSERT_FALSE(printer.supportsMultipleCopies());
    ASSERT_TRUE(printTimetable(printer, twoSheets()));
    const QStringList pages = pdfPageTexts(path);
    // Two sheets times three copies.
    ASSERT_EQ(pages.size(), 6);
    // The copies of a sheet lie together: pages 0 to 2 are the weekdays, 3 to 5 the weekend.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pages[i].contains("Pazartesi"), i < 3) << i;

    QPrinter nowhere(QPrinter::HighResolution);
    nowhere.setOutputFormat(QPrinter::PdfFormat);
    // The folder "yok" doesn't exist, so the file cannot be opened and printing fails at its
    // start.
    nowhere.setOutputFileName(dir.filePath("yok/baskı.pdf"));
    EXPECT_FALSE(printTimetable(nowhere, twoSheets()));
    QString error;
    EXPECT_FALSE(writeTimetablePdf(twoSheets(), dir.filePath("yok/baskı.pdf"), &error));
    EXPECT_TRUE(error.contains("yok/baskı.pdf yazılamadı")) << error.toStdString();
    // A failed write must not create the folder as a side effect.
    EXPECT_FALSE(QDir(dir.filePath("yok")).exists());
}
