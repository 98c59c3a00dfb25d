#include "common/platform/package_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace tanvolet {

bool listedInPackage(const QString& fileList, const QString& program)
{
    QFile list(fileList);
    if (!list.open(QIODevice::ReadOnly))
        return false;
    const QString canonical = QFileInfo(program).canonicalFilePath();
    while (!list.atEnd()) {
        const QString line = QString::fromUtf8(list.readLine()).trimmed();
        if (!line.isEmpty() && QFileInfo(line).canonicalFilePath() == canonical)
            return true;
    }
    return false;
}

bool programFolderUpdatable(const QString& folder, const QString& program, const QString& fileList)
{
    if (listedInPackage(fileList, program))
        return false;
    // A real write: a folder's mode bits say nothing of a read-only mount, nor of the superuser.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".yazma-denemesi-XXXXXX")));
    return probe.open();
}

} // namespace tanvolet
