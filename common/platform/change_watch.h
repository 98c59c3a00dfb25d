#pragma once

#include <QObject>
#include <QString>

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
// when it is missing, as the settings store would make it at its first write.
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
    void watchFile();

    QString m_filePath;
    QFileSystemWatcher* m_watcher;
};

// For tests: changed() is emitted by hand.
class ManualChangeWatch final : public ChangeWatch
{
    Q_OBJECT
public:
    void notify() { Q_EMIT changed(); }
};

} // namespace tanvolet
