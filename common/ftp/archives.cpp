#include "common/ftp/archives.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <memory>

namespace tanvolet {

namespace {

using ReadArchive = std::unique_ptr<archive, decltype(&archive_read_free)>;

ReadArchive openForReading(const QString& path)
{
    ReadArchive reader(archive_read_new(), &archive_read_free);
    archive_read_support_format_all(reader.get());
    archive_read_support_filter_all(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(path).constData(), 64 * 1024)
        != ARCHIVE_OK)
        return { nullptr, &archive_read_free };
    return reader;
}

// A path that stays inside the folder it is unpacked into.
bool staysInside(const QByteArray& path)
{
    if (path.isEmpty() || path.startsWith('/') || path.startsWith('\\')
        || (path.size() > 1 && path[1] == ':'))
        return false;
    QByteArray normal = path;
    normal.replace('\\', '/');
    for (const QByteArray& step : normal.split('/')) {
        if (step == "..")
            return false;
    }
    return true;
}

// Reads every header: true when every entry is a plain file or folder with a path inside the target.
quint32 little(const QByteArray& bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

} // namespace

std::optional<QStringList> arjEntryNames(const QString& archivePath)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Each header: 0x60 0xEA, the basic header's size (0 ends the archive), the basic header, its CRC-32,
    // extended headers (size, data, CRC) up to a size of 0, then the packed data of the entry.
    QStringList names;
    bool archiveHeader = true;
    while (true) {
        const QByteArray start = file.read(4);
        if (start.size() != 4 || static_cast<unsigned char>(start[0]) != 0x60
            || static_cast<unsigned char>(start[1]) != 0xEA)
            return std::nullopt;
        const quint32 size = little(start, 2, 2);
        if (size == 0)
            return archiveHeader ? std::nullopt : std::optional(names);
        if (size > 2600)
            return std::nullopt;
        const QByteArray header = file.read(size);
        const QByteArray crc = file.read(4);
        if (header.size() != static_cast<qsizetype>(size) || crc.size() != 4 || size < 30)
            return std::nullopt;
        const int firstSize = static_cast<unsigned char>(header[0]);
        if (firstSize < 30 || firstSize >= static_cast<int>(size))
            return std::nullopt;
        const qsizetype nameEnd = header.indexOf('\0', firstSize);
        if (nameEnd < 0)
            return std::nullopt;
        while (true) {
            const QByteArray extended = file.read(2);
            if (extended.size() != 2)
                return std::nullopt;
            const quint32 extendedSize = little(extended, 0, 2);
            if (extendedSize == 0)
                break;
            if (!file.seek(file.pos() + extendedSize + 4))
                return std::nullopt;
        }
        if (archiveHeader) {
            archiveHeader = false; // the archive's own header: no entry, no data
            continue;
        }
        names << QString::fromLatin1(header.mid(firstSize, nameEnd - firstSize));
        const quint32 packed = little(header, 12, 4);
        if (file.pos() + packed > file.size() || !file.seek(file.pos() + packed))
            return std::nullopt;
    }
}

namespace {

bool everyEntrySafe(const QString& path)
{
    ReadArchive reader = openForReading(path);
    if (!reader)
        return false;
    archive_entry* entry = nullptr;
    int entries = 0;
    for (;;) {
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            return entries > 0;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return false;
        const char* name = archive_entry_pathname(entry);
        const mode_t type = archive_entry_filetype(entry);
        if (!name || !staysInside(QByteArray(name)) || archive_entry_hardlink(entry)
            || (type != AE_IFREG && type != AE_IFDIR))
            return false;
        ++entries;
    }
}

} // namespace

std::optional<QStringList> rarEntryNames(const QString& archivePath)
{
    ReadArchive reader = openForReading(archivePath);
    if (!reader)
        return std::nullopt;
    QStringList names;
    archive_entry* entry = nullptr;
    for (;;) {
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            return names;
        const char* name = r == ARCHIVE_OK || r == ARCHIVE_WARN ? archive_entry_pathname(entry) : nullptr;
        if (!name)
            return std::nullopt;
        names << QString::fromUtf8(name);
    }
}

bool RarAc(const QString& archivePath, const QString& target)
{
    const QFileInfo archiveFile(archivePath);
    const QString given
        = target.isEmpty() ? archiveFile.absolutePath() : QFileInfo(target).absoluteFilePath();
    if (!archiveFile.isFile() || !everyEntrySafe(archiveFile.absoluteFilePath()) || !QDir().mkpath(given))
        return false;
    // The written paths are absolute and libarchive's link guard walks them from the root, replacing every
    // link on the way with a new folder: a target reached through a link (a linked home) is resolved first.
    const QString folder = QFileInfo(given).canonicalFilePath();
    if (folder.isEmpty())
        return false;
    ReadArchive reader = openForReading(archiveFile.absoluteFilePath());
    if (!reader)
        return false;
    std::unique_ptr<archive, decltype(&archive_write_free)> writer(
        archive_write_disk_new(), &archive_write_free);
    // Every entry's own path was checked above (relative, no ".."); the target folder is put in front of it,
    // so the written paths are absolute. The extraction refuses ".." again and never writes through a link
    // that stands in the target.
    archive_write_disk_set_options(writer.get(),
        ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS
            | ARCHIVE_EXTRACT_UNLINK);
    archive_entry* entry = nullptr;
    bool ok = true;
    while (ok) {
        const int r = archive_read_next_header(reader.get(), &entry);
        if (r == ARCHIVE_EOF)
            break;
        if (r != ARCHIVE_OK && r != ARCHIVE_WARN)
            return false;
        // Checked again: the archive may have changed since it was read through.
        const char* name = archive_entry_pathname(entry);
        if (!name || !staysInside(QByteArray(name)))
            return false;
        const QByteArray destination = QFile::encodeName(QDir(folder).filePath(QString::fromUtf8(name)));
        archive_entry_set_pathname(entry, destination.constData());
        if (archive_write_header(writer.get(), entry) < ARCHIVE_WARN)
            return false;
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int d = archive_read_data_block(reader.get(), &block, &size, &offset);
            if (d == ARCHIVE_EOF)
                break;
            if (d < ARCHIVE_WARN
                || archive_write_data_block(writer.get(), block, size, offset) < ARCHIVE_WARN) {
                ok = false;
                break;
            }
        }
        if (archive_write_finish_entry(writer.get()) < ARCHIVE_WARN)
            ok = false;
    }
    return ok && archive_write_close(writer.get()) == ARCHIVE_OK;
}

bool CalistirVeBekle(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return false;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool ArjAc(const QString& archivePath, const QString& target)
{
    const QFileInfo archiveFile(archivePath);
    if (!archiveFile.isFile())
        return false;
    // Read through first: an entry that names a path outside the target is refused, nothing is written.
    const std::optional<QStringList> names = arjEntryNames(archivePath);
    if (!names)
        return false;
    for (const QString& name : *names) {
        if (!staysInside(name.toLatin1()))
            return false;
    }
    // Into a private folder first: the target gets the files only when arj succeeded.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir().mkpath(target))
        return false;
    // Absolute paths only: a name can never be taken for an option of arj.
    if (!CalistirVeBekle(QStringLiteral("arj"),
            { QStringLiteral("e"), QStringLiteral("-y"), archiveFile.absoluteFilePath(),
                scratch.path() + u'/' }))
        return false;
    const QDir from(scratch.path());
    const QDir to(QFileInfo(target).absoluteFilePath());
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden)) {
        const QString destination = to.filePath(name);
        QFile::remove(destination);
        if (!QFile::copy(from.filePath(name), destination))
            return false;
    }
    return true;
}

bool ArjPaketle(const QString& file, const QString& archivePath)
{
    const QFileInfo source(file);
    if (!source.isFile())
        return false;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString packed = scratch.filePath(QStringLiteral("mdkxtemp.arj"));
    // -e: the file's name without its folders.
    if (!CalistirVeBekle(QStringLiteral("arj"),
            { QStringLiteral("a"), QStringLiteral("-e"), QStringLiteral("-y"), packed,
                source.absoluteFilePath() }))
        return false;
    QFile::remove(archivePath);
    return QFile::copy(packed, archivePath);
}

} // namespace tanvolet
