#pragma once

#include <QString>

namespace tanvolet {

struct TimetableReport;

// Writes the report as an .xlsx workbook, one worksheet per sheet of the report, in this layout: row 1 holds
// the day names, each merged over its three columns (B-D, E-G, ...); row 2 "Öğrenci", "Öğretmen", "Çıkış"
// under every day; column A "1.Ders" to "R.Ders" in rows 3 to R + 2, R being the sheet's lesson rows; each
// day's lessons in its columns from row 3 down, packed. The file is replaced as a whole: a failure leaves
// what was there. error (Turkish) when it fails.
bool writeTimetableXlsx(const TimetableReport& report, const QString& path, QString* error);

} // namespace tanvolet
