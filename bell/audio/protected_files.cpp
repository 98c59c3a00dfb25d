/*
 * Converts sound files to and from a byte-substituted form with a disguised name, and keeps
 * decoded copies for the player. Both byte tables are built at compile time, the second by
 * inverting the first, so decoding undoes encoding for every byte value. Names go through a letter
 * and digit shift, +1 towards the plain name and -1 towards the protected one, while the extension
 * is swapped through kExtensions. DosyaSifresiCoz derives a folder from the source's identity and
 * decodes only when no copy is there yet.
 */
#include "bell/audio/protected_files.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <array>

namespace tanvolet {

namespace {

// protected = plain * 167 + 91 (mod 256): an odd factor makes it one-to-one.
constexpr std::array<unsigned char, 256> makeProtectTable()
{
    std::array<unsigned char, 256> table {};
    for (unsigned i = 0; i < 256; ++i)
        table[i] = static_cast<unsigned char>((i * 167u + 91u) & 0xFFu);
    return table;
}

// Fills every slot only because the table is one-to-one; a repeated value would leave some slot at
// 0. Byte 1 is protected as 167 + 91 = 258 mod 256 = 2, so slot 2 here holds 1.
constexpr std::array<unsigned char, 256> invert(const std::array<unsigned char, 256>& table)
{
    std::array<unsigned char, 256> inverse {};
    for (unsigned i = 0; i < 256; ++i)
        inverse[table[i]] = static_cast<unsigned char>(i);
    return inverse;
}

constexpr auto kProtect = makeProtectTable();
constexpr auto kUnprotect = invert(kProtect);

QByteArray mapBytes(const QByteArray& in, const std::array<unsigned char, 256>& table)
{
    QByteArray out(in.size(), Qt::Uninitialized);
    // The cast to unsigned char matters where char is signed: a byte from 0x80 up would otherwise
    // be a negative index.
    for (qsizetype i = 0; i < in.size(); ++i)
        out[i] = static_cast<char>(table[static_cast<unsigned char>(in[i])]);
    return out;
}

// Shifts within a class, wrapping at its end: lower case by 7, upper case by 11, digits by 3.
QChar shiftChar(QChar c, int direction)
{
    const char16_t u = c.unicode();
    auto shift = [&](char16_t first, int count, int by) {
        // The remainder of a negative number is negative in C++, so count is added before the last
        // %: 'c' shifted back by 7 gives 2 - 7 + 26 = 21, which is 'v'.
        const int offset = ((u - first) + direction * by % count + count) % count;
        return QChar(static_cast<char16_t>(first + offset));
    };
    if (u >= u'a' && u <= u'z')
        return shift(u'a', 26, 7);
    if (u >= u'A' && u <= u'Z')
        return shift(u'A', 26, 11);
    if (u >= u'0' && u <= u'9')
        return shift(u'0', 10, 3);
    return c;
}

QString shiftName(const QString& name, int direction)
{
    QString out = name;
    for (QChar& c : out)
        c = shiftChar(c, direction);
    return out;
}

struct ExtensionPair
{
    const char* protectedExt;
    const char* plainExt;
};
const ExtensionPair kExtensions[] = { { ".mb4", ".mp3" }, { ".vb4", ".wav" }, { ".db4", ".mid" } };

} // namespace

bool isProtectedPath(const QString& path)
{
    // Tests one lower-case character, not the kExtensions list: x.mb4 passes, x.MB4 and x.mp3 do
    // not.
    return path.size() >= 3 && path.at(path.size() - 2) == u'b';
}

QByteArray protectBytes(const QByteArray& plain)
{
    return mapBytes(plain, kProtect);
}

QByteArray unprotectBytes(const QByteArray& protectedBytes)
{
    return mapBytes(protectedBytes, kUnprotect);
}

QString playableCopyName(const QString& protectedName)
{
    QString name = shiftName(protectedName, +1);
    for (const ExtensionPair& pair : kExtensions) {
        // The whole name was shifted, extension included, so the extension is looked for in its
        // shifted form: "Obe.mb4" becomes "Zil.ti7", ".mb4" becomes ".ti7", and the result is
        // "Zil.mp3". An extension not in the list stays shifted.
        const QString disguised = shiftName(QString::fromLatin1(pair.protectedExt), +1);
        if (name.endsWith(disguised)) {
            name.chop(disguised.size());
            name += QString::fromLatin1(pair.plainExt);
            break;
        }
    }
    return name;
}

QString protectedName(const QString& plainName)
{
    for (const ExtensionPair& pair : kExtensions) {
        const QString plainExt = QString::fromLatin1(pair.plainExt);
        if (plainName.endsWith(plainExt, Qt::CaseInsensitive)) {
            const QString stem = plainName.left(plainName.size() - plainExt.size());
            // Only the stem is shifted; the new extension is added as it stands, which is what
            // playableCopyName expects.
            return shiftName(stem, -1) + QString::fromLatin1(pair.protectedExt);
        }
    }
    return {};
}

QString DosyaSifresiCoz(const QString& protectedPath, QString& copyPath, const QString& workFolder)
{
    if (copyPath.isEmpty()) {
        // Never outside a private folder: a decoded copy in the current folder could be read by anyone.
        if (workFolder.isEmpty())
            return {};
        // One folder per protected file and version: two files of the same name (or a file replaced since)
        // never share a copy, so a bell never plays another one's sound.
        const QFileInfo source(protectedPath);
        const QByteArray identity = source.absoluteFilePath().toUtf8() + '\n'
            + QByteArray::number(source.size()) + '\n'
            + QByteArray::number(source.lastModified().toMSecsSinceEpoch())
            + '\n'
            // The change time cannot be set back by a copy that keeps the old modification time.
            + QByteArray::number(source.metadataChangeTime().toMSecsSinceEpoch());
        const QString key = QString::fromLatin1(
            QCryptographicHash::hash(identity, QCryptographicHash::Sha1).toHex().left(16));
        const QString folder = QDir(workFolder).filePath(key);
        // mkpath also succeeds when the folder exists already, as it does on later plays of the
        // same file.
        if (!QDir().mkpath(folder))
            return {};
        copyPath = QDir(folder).filePath(playableCopyName(source.fileName()));
    }
    // Being there is enough for a derived path: the source's version is part of the folder name,
    // and QSaveFile puts a file here only once it is complete.
    if (QFileInfo::exists(copyPath))
        return copyPath;
    QFile source(protectedPath);
    if (!source.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = source.readAll();
    // readAll gives an empty array for an empty file and for a read that fails at once, so one
    // test covers both.
    if (content.isEmpty())
        return {};
    QSaveFile copy(copyPath);
    if (copy.open(QIODevice::WriteOnly)) {
        copy.write(unprotectBytes(content));
        copy.commit();
    }
    return copyPath;
}

// The error pointer is written through on each failure without a null test, so it must point to a
// string.
QString protectFile(const QString& plainPath, QString* error)
{
    const QFileInfo info(plainPath);
    const QString name = protectedName(info.fileName());
    if (name.isEmpty()) {
        *error = QStringLiteral("%1: yalnızca mp3, wav ve mid dosyaları korunabilir").arg(plainPath);
        return {};
    }
    QFile source(plainPath);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: okunamadı (%2)").arg(plainPath, source.errorString());
        return {};
    }
    const QString target = info.dir().filePath(name);
    QSaveFile out(target);
    // The chain stops at the first failure, and commit() comes last because it is what replaces
    // the target: until then an existing file of that name is untouched.
    if (!out.open(QIODevice::WriteOnly) || out.write(protectBytes(source.readAll())) < 0 || !out.commit()) {
        *error = QStringLiteral("%1: yazılamadı (%2)").arg(target, out.errorString());
        return {};
    }
    return target;
}

} // namespace tanvolet
