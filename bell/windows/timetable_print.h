#pragma once

#include <QString>

class QPainter;
class QPrinter;
class QRectF;

namespace tanvolet {

struct TimetableReport;
struct TimetableSheet;

// Draws a sheet's table at the top of area, as the workbook lays it out: the day names over their three
// columns, "Öğrenci", "Öğretmen", "Çıkış" under every day, "1.Ders" ... down the left, each day's lessons
// packed from the top. Rows and columns shrink to fit area and grow no larger than a readable size.
void drawTimetableSheet(QPainter& painter, const QRectF& area, const TimetableSheet& sheet);

// The report's page set-up: landscape A4 and the document's name. The print dialog may change it.
void prepareTimetablePrinter(QPrinter& printer);

// Prints the report on printer, one page per sheet. When the printer cannot make copies itself, every sheet
// is printed as many times as its copy count asks. false when the printer could not be started or failed.
bool printTimetable(QPrinter& printer, const TimetableReport& report);

// The printed pages as a PDF file, replaced as a whole; error (Turkish) when it fails.
bool writeTimetablePdf(const TimetableReport& report, const QString& path, QString* error);

} // namespace tanvolet
