/*
 * Walks a folder tree on a background thread and reports its files by kind, chosen by extension.
 * FileWalk::run does the walking and hands out paths in batches through its found callback;
 * FileSearch::start runs it on a new thread and posts the batches and the final count through a
 * mailbox, whose messages emit the signals. A cancel flag shared with the thread stops the walk,
 * and a generation number tells the current search's end from that of a replaced one.
 */
#include "common/platform/file_search.h"

#include <QFile>
#include <QHash>
#include <QMetaObject>
#include <QThread>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tanvolet {

namespace {

// Lower-cases ASCII letters only: extensions are compared byte for byte otherwise.
std::string asciiLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

struct Listing
{
    std::vector<std::string> files;
    std::vector<std::string> folders;
};

// The folder's files and subfolders, each in name order. Links to files count as files; links to folders are
// left out, so a link back up the tree is never walked.
bool list(const std::string& folder, Listing& out)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    const int fd = dirfd(dir);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat info
            {
            };
            // A link is judged by its target, and a broken one fails here and is skipped. An entry
            // of unknown type is judged as it stands.
            const int flags = type == DT_LNK ? 0 : AT_SYMLINK_NOFOLLOW;
            if (fstatat(fd, entry->d_name, &info, flags) != 0)
                continue;
            if (type == DT_LNK && S_ISDIR(info.st_mode))
                continue;
            type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR)
            out.folders.push_back(name);
        else if (type == DT_REG)
            out.files.push_back(name);
    }
    closedir(dir);
    // readdir promises no order; sorting by bytes makes two walks of an unchanged tree report
    // alike.
    std::sort(out.files.begin(), out.files.end());
    std::sort(out.folders.begin(), out.folders.end());
    return true;
}

} // namespace

qsizetype FileWalk::run(const QString& root) const
{
    // An extension listed under two kinds ends up with the later one, because insert replaces the
    // earlier value.
    QHash<QByteArray, int> kindOf;
    for (int k = 0; k < kinds.size(); ++k) {
        for (const QString& extension : kinds[k])
            kindOf.insert(QByteArray::fromStdString(asciiLower(extension.toStdString())), k);
    }
    std::vector<QStringList> pending(static_cast<size_t>(kinds.size()));
    qsizetype count = 0;
    auto flush = [&](int kind) {
        QStringList& batch = pending[static_cast<size_t>(kind)];
        if (!batch.isEmpty() && found)
            found(kind, batch);
        batch.clear();
    };
    // Depth first, a folder's own files before its subfolders', without recursion.
    std::vector<std::string> stack { QFile::encodeName(root).toStdString() };
    while (!stack.empty()) {
        // Asked once per folder, so a cancel takes effect after the current folder's files are
        // done.
        if (cancelled && cancelled())
            break;
        std::string folder = std::move(stack.back());
        stack.pop_back();
        if (folder.empty() || folder.back() != '/')
            folder.push_back('/');
        Listing listing;
        if (!list(folder, listing))
            continue;
        for (const std::string& name : listing.files) {
            // The last dot decides: "a.b.MP3" has the extension "mp3". A name whose only dot comes
            // first, such as ".mp3", has none and is skipped.
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos || dot == 0)
                continue;
            const auto kind = kindOf.constFind(QByteArray::fromStdString(asciiLower(name.substr(dot + 1))));
            if (kind == kindOf.constEnd())
                continue;
            QStringList& batch = pending[static_cast<size_t>(*kind)];
            batch.append(QFile::decodeName(QByteArray::fromStdString(folder + name)));
            ++count;
            if (batch.size() >= batchSize)
                flush(*kind);
        }
        // Pushed in reverse because the stack gives back the last one first: of "a" and "b", "b"
        // goes in first and "a" is walked first.
        for (auto it = listing.folders.rbegin(); it != listing.folders.rend(); ++it)
            stack.push_back(folder + *it);
    }
    // Batches that never reached batchSize are still waiting here, also after a cancelled walk.
    for (int k = 0; k < kinds.size(); ++k)
        flush(k);
    return count;
}

FileSearch::FileSearch(QObject* parent)
    : QObject(parent)
    , m_mailbox(std::make_shared<Mailbox<FileSearch>>(this))
{ }

// The thread is not waited for. It holds its own share of the mailbox, so the mailbox outlives
// this object while a walk is still going.
FileSearch::~FileSearch()
{
    cancel();
    m_mailbox->close();
}

bool FileSearch::running() const
{
    return m_running;
}

void FileSearch::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}

void FileSearch::start(const QString& root, const FileKinds& kinds)
{
    cancel();
    // A new flag for each search: clearing the old one would set the replaced walk going again.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancelled;
    m_running = true;
    const quint64 generation = ++m_generation;
    const std::shared_ptr<Mailbox<FileSearch>> mailbox = m_mailbox;
    const Walker walker
        = m_walker ? m_walker : [](const FileWalk& walk, const QString& folder) { return walk.run(folder); };
    QThread* thread = QThread::create([root, kinds, cancelled, generation, mailbox, walker] {
        FileWalk walk;
        walk.kinds = kinds;
        walk.cancelled = [cancelled] { return cancelled->load(); };
        walk.found = [mailbox, cancelled](int kind, const QStringList& paths) {
            // Batches of a search that was replaced or cancelled are dropped on arrival.
            mailbox->post([kind, paths, cancelled](FileSearch* search) {
                if (!cancelled->load())
                    Q_EMIT search->found(kind, paths);
            });
        };
        const qsizetype count = walker(walk, root);
        // The search counts as running until its end arrives on the caller's thread; the end
        // of a search that was replaced meanwhile is not reported.
        mailbox->post([count, cancelled, generation](FileSearch* search) {
            // When search 2 replaced search 1, the end of 1 compares 1 with 2 and returns, leaving
            // m_running true for 2. A plain cancel keeps the number, so its end is still reported.
            if (generation != search->m_generation)
                return;
            search->m_running = false;
            Q_EMIT search->finished(count, cancelled->load());
        });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

} // namespace tanvolet
