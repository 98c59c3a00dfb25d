/*
 * Settles where the program's files live and clears out folders. resolveDataFolder and
 * instanceLockFile work out paths and create nothing, while ensureWorkFolder makes its folder and
 * removeFilesIn deletes recursively.
 */
#include "common/platform/data_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace tanvolet {

QString instanceLockFile(const QString& dataFolder)
{
    // canonicalFilePath is empty while the folder does not exist. The cleaned absolute path stands
    // in then: it folds "a/../b" into "b" but resolves no links.
    const QString canonical = QFileInfo(dataFolder).canonicalFilePath();
    return QDir(canonical.isEmpty() ? QDir::cleanPath(QDir(dataFolder).absolutePath()) : canonical)
        .filePath(QStringLiteral("tanvolet.lock"));
}

bool isExistingFile(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString resolveDataFolder(const QString& commandLineFolder, const QProcessEnvironment& env)
{
    QString folder = commandLineFolder;
    if (folder.isEmpty())
        folder = env.value(QStringLiteral("TANVOLET_HOME"));
    if (folder.isEmpty()) {
        QString dataHome = env.value(QStringLiteral("XDG_DATA_HOME"));
        if (dataHome.isEmpty())
            dataHome = env.value(QStringLiteral("HOME"), QDir::homePath()) + QStringLiteral("/.local/share");
        folder = dataHome + QStringLiteral("/tanvolet");
    }
    return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

QString ensureWorkFolder(const QProcessEnvironment& env)
{
    QString base = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    QString name = QStringLiteral("tanvolet-work");
    if (base.isEmpty() || !QFileInfo(base).isDir()) {
        base = QDir::tempPath();
        // The temp folder is shared between users, so the uid keeps their names apart, as in
        // "tanvolet-work-1000".
        name += u'-' + QString::number(::getuid());
    }
    const QString folder = QDir(base).filePath(name);
    const QByteArray native = QFile::encodeName(folder);
    const bool made = ::mkdir(native.constData(), 0700) == 0 || errno == EEXIST;
    // Refuse a folder that someone else made for us in a shared temp dir.
    struct stat info
    {
    };
    // lstat does not follow links, so a symbolic link under this name is refused too. Our own
    // folder with another mode, say 0755, is set to 0700 and kept.
    if (made && ::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid()
        && ((info.st_mode & 0777) == 0700 || ::chmod(native.constData(), 0700) == 0))
        return folder;
    // The name is taken (a plain file, someone else's folder): a fresh private folder of a unique name.
    QByteArray pattern = QFile::encodeName(QDir(base).filePath(name + QStringLiteral("-XXXXXX")));
    // mkdtemp writes the chosen name into pattern itself, so pattern holds the real path
    // afterwards.
    if (::mkdtemp(pattern.data()))
        return QFile::decodeName(pattern);
    return {};
}

int removeFilesIn(const QString& folder)
{
    int removed = 0;
    QDir dir(folder);
    if (!dir.exists())
        return 0;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& file : files) {
        if (dir.remove(file))
            ++removed;
    }
    // Symbolic links to folders are removed as links above (QDir::Files lists them), never followed here.
    const QStringList folders
        = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& sub : folders) {
        removed += removeFilesIn(dir.filePath(sub));
        // rmdir takes only an empty folder, so one that holds a file that could not be removed
        // stays. Folders do not enter the count.
        dir.rmdir(sub);
    }
    return removed;
}

} // namespace tanvolet
