#include "common/platform/change_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <sys/stat.h>

namespace tanvolet {

namespace {
// The folder as the file system knows it: a folder made afresh at the same path is another one.
std::optional<std::pair<dev_t, ino_t>> identityOf(const QString& folder)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(folder).constData(), &status) != 0)
        return std::nullopt;
    return std::pair { status.st_dev, status.st_ino };
}
} // namespace

FileChangeWatch::FileChangeWatch(QString filePath)
    : m_filePath(std::move(filePath))
    , m_folder(QFileInfo(m_filePath).absolutePath())
    , m_parent(QFileInfo(m_folder).absolutePath())
    , m_watcher(new QFileSystemWatcher(this))
{
    watchFolder();
    watchFile();
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString& path) {
        if (path == m_parent)
            onParentChanged();
        else
            onChanged();
    });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileChangeWatch::onChanged);
}

FileChangeWatch::~FileChangeWatch() = default;

bool FileChangeWatch::isWatching() const
{
    return m_watcher->directories().contains(m_folder);
}

void FileChangeWatch::onChanged()
{
    // A file replaced by a rename is a new file: a watch that still follows the old one is useless.
    if (m_watcher->files().contains(m_filePath))
        m_watcher->removePath(m_filePath);
    watchFolderAgainIfGone();
    watchFile();
    Q_EMIT changed();
}

// The parent folder is watched only to see the settings folder removed, moved away or made afresh (a
// folder's own watch never tells that it was moved): its other changes are not the reader's business.
void FileChangeWatch::onParentChanged()
{
    if (watchFolderAgainIfGone()) {
        watchFile();
        Q_EMIT changed();
    }
}

bool FileChangeWatch::watchFolderAgainIfGone()
{
    if (isWatching() && identityOf(m_folder) == m_folderIdentity)
        return false;
    // The watch follows the folder it was given, wherever it went: the folder at the path is watched,
    // made as at the start when it is missing.
    if (isWatching())
        m_watcher->removePath(m_folder);
    if (m_watcher->files().contains(m_filePath))
        m_watcher->removePath(m_filePath);
    watchFolder();
    return true;
}

void FileChangeWatch::watchFolder()
{
    if (!QDir().mkpath(m_folder))
        return;
    if (!m_watcher->directories().contains(m_parent))
        m_watcher->addPath(m_parent);
    m_folderIdentity = identityOf(m_folder);
    m_watcher->addPath(m_folder);
}

void FileChangeWatch::watchFile()
{
    if (QFileInfo::exists(m_filePath) && !m_watcher->files().contains(m_filePath))
        m_watcher->addPath(m_filePath);
}

} // namespace tanvolet
