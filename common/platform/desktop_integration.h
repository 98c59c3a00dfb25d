#pragma once

#include <QString>
#include <QStringList>

namespace tanvolet {

// The bell program's place in the user's desktop session, the freedesktop way: an autostart entry that starts
// it with the session, and a launcher on the desktop. Nothing outside the user's own folders is touched.
namespace desktop {

// $XDG_CONFIG_HOME/autostart/tanvolet.desktop
QString autostartFile();
// The user's desktop folder: XDG_DESKTOP_DIR of the user-dirs file, else ~/Desktop.
QString desktopFolder();
// The desktop folder + "/TANVOLET (Zil Programı).desktop".
QString shortcutFile();

// Whether the session starts the program: the autostart entry exists and is not empty.
bool startsWithSession();
// Writes (replacing) or removes the autostart entry; false when the file could not be written or removed.
bool setStartWithSession(bool on, const QString& executable, const QStringList& arguments = {});

// The data folder the autostart entry starts the program on (its "--data-dir" argument); empty when there is
// no entry or it names no folder.
QString autostartDataFolder();

bool shortcutExists();
// Creates the launcher when it is missing (executable with arguments, and marked trusted where the desktop
// asks for it); a launcher there that names no data folder (an older version's) is written again with the
// arguments, one that names a folder is kept. False when it could not be written.
bool ensureShortcut(const QString& executable, const QStringList& arguments = {});
bool removeShortcut();

// The text of a desktop entry that runs executable with arguments (quoted by the entry format's rules).
QByteArray desktopEntry(const QString& executable, const QStringList& arguments);
// The program and arguments of a desktop entry's Exec line, unquoted by the entry format's rules (field codes
// other than %% are dropped).
QStringList execArguments(const QByteArray& entry);

} // namespace desktop

} // namespace tanvolet
