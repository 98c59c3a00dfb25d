/*
 * Paints timetable sheets as ruled tables, on a printer or into a PDF. printTimetable() opens the
 * painter and calls drawTimetableSheet() for every page; writeTimetablePdf() sends the same pages
 * through a PDF printer into a scratch folder and then copies the bytes to the target. Sizes come
 * from the device's resolution and the area, so one drawing routine serves both. printTimetable()
 * leaves the page set-up alone, so that has to be done before it is called.
 */
#include "bell/windows/timetable_print.h"

#include "bell/engine/timetable_export.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>

namespace tanvolet {

namespace {

constexpr double kCaptionColumns = 1.3; // the "n.Ders" column, in time columns
constexpr double kLargestColumnMm = 24.0;
constexpr double kLargestRowMm = 9.0;
constexpr double kLineMm = 0.25;
const QColor kHeaderFill(225, 225, 225);

// The largest font, up to the row's height, in which every text fits its width.
QFont fittingFont(const QPaintDevice* device, double rowHeight, bool bold,
    const QList<std::pair<QString, double>>& textsAndWidths)
{
    QFont font;
    font.setBold(bold);
    // Starts at half the row height and goes down a pixel at a time: a 100 px row tries 50, 49 and
    // so on. Size 1 is used without measuring, so the search always ends.
    int size = std::max(1, static_cast<int>(rowHeight * 0.5));
    for (; size > 1; --size) {
        font.setPixelSize(size);
        const QFontMetricsF metrics(font, device);
        // 8 % of the width stays free as a margin: a 200 px column takes text up to 184 px.
        const bool fits = std::all_of(textsAndWidths.begin(), textsAndWidths.end(),
            [&](const auto& item) { return metrics.horizontalAdvance(item.first) <= item.second * 0.92; });
        if (fits)
            break;
    }
    font.setPixelSize(size);
    return font;
}

} // namespace

void drawTimetableSheet(QPainter& painter, const QRectF& area, const TimetableSheet& sheet)
{
    // Pixels per millimetre: 300 dpi gives about 11.8.
    const double mm = painter.device()->logicalDpiX() / 25.4;
    const int rows = sheet.lessonRows();
    const auto timeColumns = static_cast<double>(3 * sheet.days.size());
    // Five days make 15 time columns, 16.3 with the caption column; an area 277 mm wide gives
    // about 17 mm each, below the 24 mm limit.
    const double column = std::min(area.width() / (kCaptionColumns + timeColumns), kLargestColumnMm * mm);
    const double caption = column * kCaptionColumns;
    // The 2 stands for the two heading rows. With 8 lessons, 190 mm would give 19 mm a row and is
    // cut to 9; with 20 lessons it gives about 8.6.
    const double row = std::min(area.height() / (rows + 2), kLargestRowMm * mm);
    const double left = area.left() + (area.width() - caption - column * timeColumns) / 2;
    const double top = area.top();

    // Each kind of text in its own size: as large as the row allows while the longest of its kind fits.
    QList<std::pair<QString, double>> dayNames;
    for (const ReportDay& day : sheet.days)
        dayNames.append({ day.name, 3 * column });
    QList<std::pair<QString, double>> bellNames;
    for (const QString& word : bellColumnCaptions())
        bellNames.append({ word, column });
    const QPaintDevice* device = painter.device();
    const QFont dayFont = fittingFont(device, row, true, dayNames);
    const QFont bellFont = fittingFont(device, row, false, bellNames);
    // The last row's number has the most digits, so its caption is measured for the whole column.
    const QFont lessonFont = fittingFont(device, row, true, { { lessonRowCaption(rows), caption } });
    // One sample time sets the size for all time cells, so they look alike.
    const QFont timeFont = fittingFont(device, row, false, { { QStringLiteral("00:00"), column } });

    painter.save();
    // At least one pixel: at 96 dpi 0.25 mm comes to only about 0.94.
    painter.setPen(QPen(Qt::black, std::max(1.0, kLineMm * mm)));
    const auto cell
        = [&](double x, double y, double width, const QString& text, const QFont& font, bool filled) {
              const QRectF box(x, y, width, row);
              // The fill goes first, or it would cover the border and the text.
              if (filled)
                  painter.fillRect(box, kHeaderFill);
              painter.drawRect(box);
              painter.setFont(font);
              painter.drawText(box, Qt::AlignCenter, text);
          };
    for (qsizetype d = 0; d < sheet.days.size(); ++d) {
        const ReportDay& day = sheet.days[d];
        const double x = left + caption + 3 * column * static_cast<double>(d);
        cell(x, top, 3 * column, day.name, dayFont, true);
        for (int k = 0; k < 3; ++k) {
            cell(x + k * column, top + row, column, bellColumnCaptions()[k], bellFont, true);
            for (int i = 0; i < rows; ++i) {
                // A day with fewer lessons than the longest one gets empty boxes, so the grid
                // stays whole.
                const QString text
                    = i < day.lessons.size() ? day.lessons[i][static_cast<size_t>(k)] : QString();
                cell(x + k * column, top + (i + 2) * row, column, text, timeFont, false);
            }
        }
    }
    for (int i = 0; i < rows; ++i)
        cell(left, top + (i + 2) * row, caption, lessonRowCaption(i + 1), lessonFont, true);
    painter.restore();
}

void prepareTimetablePrinter(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setDocName(QStringLiteral("Ders Saatleri"));
    printer.setCreator(QStringLiteral("Tanvolet"));
}

bool printTimetable(QPrinter& printer, const TimetableReport& report)
{
    // Returns before the painter starts, so an empty report sends no blank page.
    if (report.sheets.isEmpty())
        return false;
    // A printer that makes its own copies gets each sheet once, or the copies would multiply.
    // Otherwise two sheets in three copies come out as 1, 1, 1, 2, 2, 2.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // The painter's origin is the printable area's corner.
    const QRectF area(QPointF(0, 0), printer.pageRect(QPrinter::DevicePixel).size());
    bool first = true;
    for (const TimetableSheet& sheet : report.sheets) {
        for (int copy = 0; copy < copies; ++copy) {
            // The painter starts on a page already, so a new one is asked for only between pages.
            if (!first && !printer.newPage()) {
                painter.end();
                return false;
            }
            first = false;
            drawTimetableSheet(painter, area, sheet);
        }
    }
    // end() comes first because it finishes the job; the printer's state is read after that.
    return painter.end() && printer.printerState() != QPrinter::Error;
}

bool writeTimetablePdf(const TimetableReport& report, const QString& path, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = QStringLiteral("%1 yazılamadı: %2").arg(path, why);
        return false;
    };
    // The target is not touched until all pages are drawn; the folder and its contents go away on
    // every return.
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(scratch.errorString());
    const QString pages = QDir(scratch.path()).filePath(QStringLiteral("x.pdf"));
    {
        // The inner block destroys the printer before the file is read back.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pages);
        prepareTimetablePrinter(printer);
        if (!printTimetable(printer, report))
            return fail(QStringLiteral("sayfalar çizilemedi"));
    }
    QFile written(pages);
    if (!written.open(QIODevice::ReadOnly))
        return fail(written.errorString());
    return writeWholeFile(path, written.readAll(), error);
}

} // namespace tanvolet
