#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tanvolet {

// The archives releases come in. Each call blocks until it is done: the bell program calls them from its
// transfer worker, never from the thread that rings the bells.

// Unpacks a RAR archive (any format libarchive reads) into target (empty: the archive's own folder). The
// archive is read through first: an entry with an absolute path, a ".." step or a link is refused and then
// nothing at all is written. False when the archive cannot be read or is refused.
bool RarAc(const QString& archive, const QString& target);

// The paths of a RAR archive's entries (any format libarchive reads), as stored; none when it cannot be read.
std::optional<QStringList> rarEntryNames(const QString& archive);

// The names of an ARJ archive's entries as stored (with their folders), read from its headers; none when the
// file is no ARJ archive or is cut short.
std::optional<QStringList> arjEntryNames(const QString& archive);

// Unpacks every file of an ARJ archive, without its folders, into target (created when missing; files
// there are replaced), through the `arj` program. False when the archive is missing, cannot be read, holds
// an entry with an absolute path or a ".." step (then nothing is written), or arj fails.
bool ArjAc(const QString& archive, const QString& target);

// Packs one file, without its folder, into a new ARJ archive at archivePath (an existing one is replaced).
bool ArjPaketle(const QString& file, const QString& archivePath);

// Runs program with its arguments (no shell) and waits at most timeoutMs for its end; true when it ended on
// its own with exit code 0. A program still running at the time limit is killed.
bool CalistirVeBekle(const QString& program, const QStringList& arguments, int timeoutMs = 10 * 60 * 1000);

} // namespace tanvolet
