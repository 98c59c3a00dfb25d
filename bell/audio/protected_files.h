#pragma once

#include <QByteArray>
#include <QString>

namespace tanvolet {

// Protected sound files: a plain MP3, WAV or MIDI file whose bytes went through a fixed one-to-one mapping
// and whose name is a disguised form of the plain name. Extensions ".mb4" (MP3), ".vb4" (WAV), ".db4"
// (MIDI). The player cannot read them; a playable copy is written into the private work folder first.

// Whether the path names a protected file: the middle one of its last three characters is 'b'.
bool isProtectedPath(const QString& path);

// The content mappings; each is the inverse of the other.
QByteArray protectBytes(const QByteArray& plain);
QByteArray unprotectBytes(const QByteArray& protectedBytes);

// Name of the playable copy of a protected file name ("Yhk.mb4" -> "Zil.mp3"): letters and digits
// substituted within their class, the disguised extension replaced by the plain one.
QString playableCopyName(const QString& protectedName);
// Name of the protected form of a plain file name ("Zil.mp3" -> "Yhk.mb4"); empty when the extension is
// not one of mp3, wav, mid (in any case).
QString protectedName(const QString& plainName);

// Returns the path of the playable copy of the protected file, or an empty text when the file cannot be
// read (missing, empty, unreadable), or when copyPath and workFolder are both empty (a copy is never made
// outside a private folder). An existing copy of the same protected file (same path, size and modification
// time) is reused. copyPath: when empty on entry, set to a folder of that file's own inside workFolder + the
// copy name; else used as it is. The copy is written whole or not
// at all (a failed write is ignored, the path is returned all the same).
QString DosyaSifresiCoz(const QString& protectedPath, QString& copyPath, const QString& workFolder);

// Writes the protected form of a plain file next to it; returns its path, or an empty text with error set.
QString protectFile(const QString& plainPath, QString* error);

} // namespace tanvolet
