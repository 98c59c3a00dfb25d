/*
 * Lays out a timetable report as a workbook through libxlsxwriter. writeTimetableXlsx creates the
 * book in a temporary folder, makes three cell formats that the sheets share, and lets writeSheet
 * fill one worksheet per model. Errors of the library calls collect in one Outcome that is looked
 * at after the book is closed, since closing is what writes the file and frees the book. The
 * finished file is then read back and passed to writeWholeFile for the target path.
 */
#include "bell/engine/timetable_xlsx.h"

#include "bell/engine/timetable_export.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace tanvolet {

namespace {

// Day names and column captions. The library counts rows from 0, so lesson i lands in index 2 + i:
// the first lesson is in row 3 of the sheet.
constexpr int kHeaderRows = 2;
constexpr double kColumnWidth = 9.0;
constexpr uint8_t kPaperA4 = 9;

// The formats belong to the workbook, so these pointers are valid until workbook_close and are not
// freed here.
struct Formats
{
    lxw_format* header = nullptr;
    lxw_format* caption = nullptr;
    lxw_format* time = nullptr;
};

lxw_format* boxed(lxw_workbook* book, bool bold)
{
    lxw_format* format = workbook_add_format(book);
    format_set_border(format, LXW_BORDER_THIN);
    format_set_align(format, LXW_ALIGN_CENTER);
    format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
    if (bold)
        format_set_bold(format);
    return format;
}

// Keeps the first failure of a run of calls.
struct Outcome
{
    lxw_error first = LXW_NO_ERROR;
    // The call on the right has already run when its result arrives here, so a failure does not
    // stop the calls after it.
    void operator<<(lxw_error e)
    {
        if (first == LXW_NO_ERROR)
            first = e;
    }
};

void writeSheet(lxw_worksheet* sheet, const TimetableSheet& model, const Formats& f, Outcome& outcome)
{
    const int rows = model.lessonRows();
    // Column 0 holds the lesson captions and each day takes three more: five days give 15, which
    // is column P.
    const auto lastColumn = static_cast<lxw_col_t>(3 * model.days.size());
    outcome << worksheet_set_column(sheet, 0, lastColumn, kColumnWidth, nullptr);
    for (qsizetype d = 0; d < model.days.size(); ++d) {
        const ReportDay& day = model.days[d];
        // Day 0 starts at column 1 (B) and day 1 at column 4 (E); first + 2 is the day's last
        // column.
        const auto first = static_cast<lxw_col_t>(1 + 3 * d);
        outcome << worksheet_merge_range(
            sheet, 0, first, 0, first + 2, day.name.toUtf8().constData(), f.header);
        for (int k = 0; k < 3; ++k)
            outcome << worksheet_write_string(
                sheet, 1, first + k, bellColumnCaptions()[k].toUtf8().constData(), f.header);
        for (int i = 0; i < rows; ++i) {
            const auto row = static_cast<lxw_row_t>(kHeaderRows + i);
            for (int k = 0; k < 3; ++k) {
                // A day with fewer lessons keeps its rows empty, boxed like the others.
                if (i < day.lessons.size())
                    outcome << worksheet_write_string(sheet, row, first + k,
                        day.lessons[i][static_cast<size_t>(k)].toUtf8().constData(), f.time);
                else
                    outcome << worksheet_write_blank(sheet, row, first + k, f.time);
            }
        }
    }
    for (int i = 0; i < rows; ++i)
        outcome << worksheet_write_string(sheet, static_cast<lxw_row_t>(kHeaderRows + i), 0,
            lessonRowCaption(i + 1).toUtf8().constData(), f.caption);
    // Printed from the spreadsheet program, a sheet fills one landscape A4 page.
    worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, kPaperA4);
    worksheet_fit_to_pages(sheet, 1, 1);
    worksheet_center_horizontally(sheet);
}

} // namespace

bool writeTimetableXlsx(const TimetableReport& report, const QString& path, QString* error)
{
    // Returns false so that each failing path can report and leave in one statement; error may be
    // null.
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı: %2").arg(path, why);
        return false;
    };
    if (report.sheets.isEmpty())
        return fail(QStringLiteral("rapor boş"));
    // The library writes a file by name and keeps its own scratch files: both in a private folder, so only
    // a complete workbook ever reaches the target.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(scratch.errorString());
    // Kept in a named variable because options.tmpdir is a bare pointer into these bytes.
    const QByteArray scratchFolder = QFile::encodeName(scratch.path());
    const QByteArray workbookFile
        = QFile::encodeName(QDir(scratch.path()).filePath(QStringLiteral("x.xlsx")));
    lxw_workbook_options options {};
    options.tmpdir = const_cast<char*>(scratchFolder.constData());
    lxw_workbook* book = workbook_new_opt(workbookFile.constData(), &options);
    if (!book)
        return fail(QStringLiteral("çalışma kitabı oluşturulamadı"));
    Outcome outcome;
    // The library gives no worksheet for a name it rejects, such as a duplicate or one over 31
    // characters. The first such name is kept for the message and the loop goes on, so that the
    // book is still closed below.
    QString refusedSheet;
    const Formats formats { boxed(book, true), boxed(book, true), boxed(book, false) };
    for (const TimetableSheet& model : report.sheets) {
        lxw_worksheet* sheet = workbook_add_worksheet(book, model.name.toUtf8().constData());
        if (sheet)
            writeSheet(sheet, model, formats, outcome);
        else if (refusedSheet.isEmpty())
            refusedSheet = model.name;
    }
    // Closing also frees the workbook, whatever went wrong before.
    outcome << workbook_close(book);
    // Checked ahead of the library's error because it names the sheet. Both checks return before
    // the target path is touched.
    if (!refusedSheet.isEmpty())
        return fail(QStringLiteral("sayfa adı kullanılamadı: %1").arg(refusedSheet));
    if (outcome.first != LXW_NO_ERROR)
        return fail(QString::fromUtf8(lxw_strerror(outcome.first)));
    QFile written(QFile::decodeName(workbookFile));
    if (!written.open(QIODevice::ReadOnly))
        return fail(written.errorString());
    return writeWholeFile(path, written.readAll(), error);
}

} // namespace tanvolet
