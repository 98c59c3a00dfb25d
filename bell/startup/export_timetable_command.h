#pragma once

namespace tanvolet {

struct CommandLine;

// Writes the bell times of a profile (--profile, else the one in force on --date or today) into the file of
// --export-timetable: an .xlsx workbook or the printed pages as a PDF, with the groups asked for (both when
// neither --weekdays nor --weekend is given). Only reads the database. Needs a QGuiApplication.
int runExportTimetable(const CommandLine& line);

} // namespace tanvolet
