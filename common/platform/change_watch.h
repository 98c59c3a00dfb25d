#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <sys/types.h>
#include <utility>

class QFileSystemWatcher;

namespace tanvolet {

// Tells that a file may have changed, so its reader looks again instead of polling it.
class ChangeWatch : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

// Watches one file through inotify: its folder (a writer that replaces the file by a rename only changes
// the folder) and the file itself while it exists (a writer that rewrites it in place). The folder is made
// when it is missing, as the settings store would make it at its first write, at the start and when it is
// removed or moved away later (its parent folder is watched for that).
class FileChangeWatch final : public ChangeWatch
{
    Q_OBJECT
public:
    explicit FileChangeWatch(QString filePath);
    ~FileChangeWatch() override;
    // False when the folder could not be watched (the reader then has only its slow timer).
    bool isWatching() const;

private:
    void onChanged();
    void onParentChanged();
    // True when the folder's watch had to be made again.
    bool watchFolderAgainIfGone();
    void watchFolder();
    void watchFile();

    QString m_filePath;
    QString m_folder;
    QString m_parent;
    QFileSystemWatcher* m_watcher;
    std::optional<std::pair<dev_t, ino_t>> m_folderIdentity;
};

// For tests: changed() is emitted by hand.
class ManualChangeWatch final : public ChangeWatch
{
    Q_OBJECT
public:
    void notify() { Q_EMIT changed(); }
};

} // namespace tanvolet
