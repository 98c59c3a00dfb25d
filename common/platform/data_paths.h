#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace tanvolet {

// The data folder holds the database, the program-closer list, written-out resources and logs/.
// Chosen by --data-dir, else $TANVOLET_HOME, else $XDG_DATA_HOME/tanvolet (~/.local/share/tanvolet).
QString resolveDataFolder(const QString& commandLineFolder, const QProcessEnvironment& env);

// A private folder (mode 0700) for decoded copies of protected sound files:
// $XDG_RUNTIME_DIR/tanvolet-work, else <temp>/tanvolet-work-<uid>. Created when missing; empty on failure.
QString ensureWorkFolder(const QProcessEnvironment& env);

// Whether path names an existing plain file (an empty path never does). The file test of every load rule.
bool isExistingFile(const QString& path);

// Empties folder: every file in it and in its subfolders, and the subfolders; returns how many files were
// removed.
int removeFilesIn(const QString& folder);

// The bell program's single-instance lock in the data folder (every spelling of the folder, a symbolic link
// too, names the same file). The program that runs on the folder holds an flock on it and has written its
// pid and host name into it.
QString instanceLockFile(const QString& dataFolder);

inline constexpr auto kDatabaseFileName = "M7D7MUZIK.db";
inline constexpr auto kBackupFolderName = "yedek";
inline constexpr auto kLogFolderName = "logs";

} // namespace tanvolet
