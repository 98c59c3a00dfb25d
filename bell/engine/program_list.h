#pragma once

#include <QList>
#include <QString>

namespace tanvolet {

class EventLog;

// One entry of the list of programs closed before the bell program plays: the name shown (the program's
// file name as it was chosen) and the program's full path.
struct ListedProgram
{
    QString name;
    QString path;
    bool operator==(const ListedProgram&) const = default;
};

// The list's file in the program folder.
inline constexpr auto kProgramListFileName = "kptprg";

// Reads the list: one entry a line, "name*path", lines ended by CR LF (LF alone is read too). The file is
// UTF-8; a file that is not (written in the Turkish Windows code page by an older installation) is read in
// Windows-1254 and written back in UTF-8. A name that holds "*" itself is read back whole, as the file name
// its path ends in. A line without "*" is a name without a path; an empty line is no entry. A missing or
// unreadable file is an empty list.
QList<ListedProgram> readProgramList(const QString& file, EventLog& log);

// Writes the whole list in place of the file in one step (a crash leaves either the old or the new list);
// false when it could not be written.
bool writeProgramList(const QString& file, const QList<ListedProgram>& programs);

} // namespace tanvolet
