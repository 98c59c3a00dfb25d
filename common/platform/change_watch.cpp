#include "common/platform/change_watch.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>

namespace tanvolet {

FileChangeWatch::FileChangeWatch(QString filePath)
    : m_filePath(std::move(filePath))
    , m_watcher(new QFileSystemWatcher(this))
{
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (QDir().mkpath(folder))
        m_watcher->addPath(folder);
    watchFile();
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FileChangeWatch::onChanged);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FileChangeWatch::onChanged);
}

FileChangeWatch::~FileChangeWatch() = default;

bool FileChangeWatch::isWatching() const
{
    return m_watcher->directories().contains(QFileInfo(m_filePath).absolutePath());
}

void FileChangeWatch::onChanged()
{
    // A file replaced by a rename is a new file: a watch that still follows the old one is useless.
    if (m_watcher->files().contains(m_filePath))
        m_watcher->removePath(m_filePath);
    watchFile();
    Q_EMIT changed();
}

void FileChangeWatch::watchFile()
{
    if (QFileInfo::exists(m_filePath))
        m_watcher->addPath(m_filePath);
}

} // namespace tanvolet
