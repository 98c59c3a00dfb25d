#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

namespace tanvolet {

struct CommandLine
{
    bool help = false;
    bool version = false;
    bool createDatabase = false;
    bool allowPrevInstance = false;
    bool restart = false;
    bool printWorklist = false;
    bool simulate = false;
    QString from; // --from HH:MM
    QString to; // --to HH:MM
    QString board; // --board ok|late|wrong|never (the simulated relay board)
    QStringList protectFiles; // --protect FILE...
    QString exportTimetable; // --export-timetable FILE: .xlsx or .pdf
    bool weekdays = false; // --weekdays: the export's weekday sheet
    bool weekend = false; // --weekend: the export's weekend sheet
    QString profile; // --profile NAME: the profile the export reads (default: the one in force)
    QString date; // --date YYYY-MM-DD
    QString dataDir;
    QString error; // not empty when the arguments could not be read
};

CommandLine parseCommandLine(const QStringList& arguments);
// The day a command works on: --date, else today.
QDate commandDay(const CommandLine& line);
// The database file of the data folder the command line chooses.
QString commandDatabasePath(const CommandLine& line);
// One line on stderr, UTF-8.
void printError(const QString& text);
QString usageText();

} // namespace tanvolet
