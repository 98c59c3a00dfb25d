#pragma once

#include "common/platform/mailbox.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

namespace tanvolet {

// The file kinds a search looks for, in the order their results are listed: each kind is a list of
// extensions without the dot, matched without regard to case ("mp3" finds ZIL.MP3).
using FileKinds = QList<QStringList>;

// One walk of a folder tree that puts every file of the wanted kinds into its kind's bucket. Within a kind
// the files of a folder come before those of its subfolders, and entries are taken in name order. Links to
// folders are not followed (no loops); folders that cannot be read are skipped. found(kind, paths) is called
// with batches while the walk goes on; the walk stops soon after cancelled() turns true.
struct FileWalk
{
    FileKinds kinds;
    std::function<void(int kind, const QStringList& paths)> found;
    std::function<bool()> cancelled;
    int batchSize = 256;

    // Walks root; returns how many files were found.
    qsizetype run(const QString& root) const;
};

// The music page's search: a FileWalk on a thread of its own, so the window and the bells never wait for
// it. Batches arrive as queued signals on the thread that started the search. A walk held up in a folder that
// does not answer (a network share gone away, a failing stick) is never waited for: a new search or the end
// of this one only tells it to stop, and it ends on its own.
class FileSearch : public QObject
{
    Q_OBJECT
public:
    // How a walk is carried out; FileWalk::run unless a test holds it up.
    using Walker = std::function<qsizetype(const FileWalk& walk, const QString& root)>;

    explicit FileSearch(QObject* parent = nullptr);
    ~FileSearch() override;

    void setWalker(Walker walker) { m_walker = std::move(walker); }
    // Starts a search of root (a running one is cancelled first).
    void start(const QString& root, const FileKinds& kinds);
    void cancel();
    bool running() const;

Q_SIGNALS:
    void found(int kind, const QStringList& paths);
    // The walk ended (cancelled or not), with the number of files found. A search replaced by
    // start() before its end arrived reports no end.
    void finished(qsizetype count, bool cancelled);

private:
    Walker m_walker;
    // Where a walk's thread leaves its messages; shared with the walks, which may outlive the search.
    std::shared_ptr<Mailbox<FileSearch>> m_mailbox;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    quint64 m_generation = 0;
    bool m_running = false;
};

} // namespace tanvolet
