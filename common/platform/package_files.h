#pragma once

#include <QString>

namespace tanvolet {

// The package manager's list of the files of the system's package.
inline const QString kPackageFileList = QStringLiteral("/var/lib/dpkg/info/tanvolet.list");

// Whether the package manager's list of the package's files (fileList) names this program.
bool listedInPackage(const QString& fileList, const QString& program);

// Whether the updater can replace the programs of folder: they are not the system package's, and the user
// can write there.
bool programFolderUpdatable(
    const QString& folder, const QString& program, const QString& fileList = kPackageFileList);

} // namespace tanvolet
