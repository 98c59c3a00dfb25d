#include "common/platform/settings_store.h"

#include "common/platform/turkish_text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>
#include <unistd.h>
#include <utility>

namespace tanvolet {

namespace {

bool isPlainName(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));
    return plain.match(text).hasMatch();
}

} // namespace

IniSettingsStore::IniSettingsStore(QString folder)
    : m_folder(std::move(folder))
{ }

QString IniSettingsStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Tanvolet");
}

QString IniSettingsStore::filePath(const QString& application) const
{
    if (!isPlainName(application))
        return {};
    return QDir(m_folder).filePath(application + QStringLiteral(".ini"));
}

namespace {

// One line of the file as it stands, without its '\n' (a '\r' stays): lines the store does not change are
// written back byte for byte, whatever their encoding.
struct IniLine
{
    QString section; // the section the line stands in
    QString key; // empty for section headers, comments and blank lines
    QByteArray bytes;
    bool noEnd = false; // the file's last line, without a line end
};

// UTF-8, or the Turkish Windows code page when the bytes are not UTF-8.
QString decodeLine(const QByteArray& bytes)
{
    return fromUtf8OrWindows1254(bytes);
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file's bytes; a missing file is empty.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The file's bytes as lines, remembering which section and key each one belongs to.
QList<IniLine> parseIni(const QByteArray& all)
{
    QList<IniLine> lines;
    QList<QByteArray> rows = all.split('\n');
    if (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast(); // the file's last line end
    const bool lastWithoutEnd = !rows.isEmpty() && !all.endsWith('\n');
    QString section;
    bool first = true;
    for (const QByteArray& bytes : std::as_const(rows)) {
        QByteArray visible = bytes;
        if (first && visible.startsWith("\xEF\xBB\xBF"))
            visible.remove(0, 3);
        first = false;
        const QString trimmed = decodeLine(visible).trimmed();
        IniLine line { section, {}, bytes };
        // "[Section]", also with a comment after it ("[Velumo] ; Velumo").
        const qsizetype close = trimmed.startsWith(u'[') ? trimmed.indexOf(u']') : -1;
        const QString after = close > 0 ? trimmed.mid(close + 1).trimmed() : QString();
        if (close > 0 && (after.isEmpty() || after.startsWith(u';') || after.startsWith(u'#'))) {
            section = trimmed.mid(1, close - 1).trimmed();
            line.section = section;
        } else if (!trimmed.startsWith(u';') && !trimmed.startsWith(u'#') && trimmed.contains(u'=')) {
            line.key = trimmed.left(trimmed.indexOf(u'=')).trimmed();
        }
        lines.append(line);
    }
    if (lastWithoutEnd)
        lines.last().noEnd = true;
    return lines;
}

QList<IniLine> readIni(const QString& path)
{
    return parseIni(readBytes(path));
}

enum class Replaced { Yes, FileChanged, Failed };

// Replaces the file by bytes, unless it no longer holds was: another program wrote it while this one worked.
// Compared after the slow sync, just before the rename: without a lock that the other program knows, the
// window in which its write would be overwritten is as short as it can be.
Replaced replaceUnlessChanged(const QString& path, const QByteArray& was, const QByteArray& bytes)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return Replaced::Failed;
    // The user's own settings (the servers' account among them): nobody else reads them.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(bytes) != bytes.size() || !file.flush() || ::fsync(file.handle()) != 0)
        return Replaced::Failed;
    if (readBytes(path) != was)
        return Replaced::FileChanged;
    if (::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return Replaced::Failed;
    file.setAutoRemove(false);
    return Replaced::Yes;
}

QString valueOf(const IniLine& line)
{
    const QString text = decodeLine(line.bytes);
    return text.mid(text.indexOf(u'=') + 1).trimmed();
}

// The file's lines with key set to value in section (added at the section's end, or with a new section).
QByteArray withValue(QList<IniLine> lines, const QString& section, const QString& key, const QString& value)
{
    // New lines end as the file's first line does (CRLF files stay CRLF).
    const QByteArray lineEnd = !lines.isEmpty() && lines.first().bytes.endsWith('\r') ? "\r" : "";
    qsizetype lastOfSection = -1;
    bool replaced = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!sameName(lines[i].section, section))
            continue;
        lastOfSection = i;
        if (sameName(lines[i].key, key)) {
            // The key keeps its own spelling; only its value changes.
            lines[i].bytes
                = (lines[i].key + u'=' + value).toUtf8() + (lines[i].noEnd ? QByteArray() : lineEnd);
            replaced = true;
            break;
        }
    }
    const QByteArray entry = (key + u'=' + value).toUtf8() + lineEnd;
    if (!replaced) {
        if (lastOfSection < 0) {
            if (!lines.isEmpty() && !lines.last().bytes.trimmed().isEmpty())
                lines.append({ {}, {}, lineEnd });
            lines.append({ section, {}, (u'[' + section + u']').toUtf8() + lineEnd });
            lines.append({ section, key, entry });
        } else {
            while (lastOfSection > 0 && lines[lastOfSection].bytes.trimmed().isEmpty())
                --lastOfSection;
            lines.insert(lastOfSection + 1, { section, key, entry });
        }
    }
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bytes += lines[i].bytes;
        // A last line without a line end keeps it so, unless a line now follows it.
        if (!lines[i].noEnd)
            bytes += '\n';
        else if (i + 1 < lines.size())
            bytes += lineEnd + '\n';
    }
    return bytes;
}

// The value of key in section, as value() reads it; empty when there is none.
QString valueIn(const QList<IniLine>& lines, const QString& section, const QString& key)
{
    for (const IniLine& line : lines) {
        if (sameName(line.section, section) && sameName(line.key, key))
            return valueOf(line);
    }
    return {};
}

} // namespace

// The file is read on every call and written whole with an atomic rename, so a cooperating program that
// polls it or writes it between our calls is always seen at once and never sees half a file. Section and
// key names match without regard to case, as in the INI files of the platform the format comes from.
QString IniSettingsStore::value(
    const QString& application, const QString& section, const QString& key, const QString& defaultValue) const
{
    const QString path = filePath(application);
    if (path.isEmpty() || !isPlainName(section) || !isPlainName(key))
        return defaultValue;
    for (const IniLine& line : readIni(path)) {
        if (sameName(line.section, section) && sameName(line.key, key))
            return valueOf(line);
    }
    return defaultValue;
}

bool IniSettingsStore::setValue(
    const QString& application, const QString& section, const QString& key, const QString& value)
{
    return write(application, section, key, value, nullptr) == Write::Written;
}

SettingsStore::Write IniSettingsStore::setValueIf(const QString& application, const QString& section,
    const QString& key, const QString& expected, const QString& value)
{
    return write(application, section, key, value, &expected);
}

SettingsStore::Write IniSettingsStore::write(const QString& application, const QString& section,
    const QString& key, const QString& value, const QString* expected)
{
    const QString path = filePath(application);
    if (path.isEmpty() || !isPlainName(section) || !isPlainName(key) || value.contains(u'\n')
        || value.contains(u'\r'))
        return Write::Failed;
    if (!QDir().mkpath(m_folder))
        return Write::Failed;
    // A file the other program rewrote meanwhile is read again: its values, this key's included, are kept.
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        const QByteArray was = readBytes(path);
        const QList<IniLine> lines = parseIni(was);
        if (expected && valueIn(lines, section, key) != *expected)
            return Write::Changed;
        switch (replaceUnlessChanged(path, was, withValue(lines, section, key, value))) {
        case Replaced::Yes:
            return Write::Written;
        case Replaced::FileChanged:
            continue;
        case Replaced::Failed:
            return Write::Failed;
        }
    }
    return Write::Failed;
}

QByteArray IniSettingsStore::revision(const QString& application) const
{
    QFile file(filePath(application));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
}

QString MemorySettingsStore::value(
    const QString& application, const QString& section, const QString& key, const QString& defaultValue) const
{
    return m_values.value(application + u'\n' + section + u'\n' + key, defaultValue);
}

QByteArray MemorySettingsStore::revision(const QString&) const
{
    return QByteArray::number(m_revision);
}

bool MemorySettingsStore::setValue(
    const QString& application, const QString& section, const QString& key, const QString& value)
{
    if (m_readOnly)
        return false;
    ++m_revision;
    m_values.insert(application + u'\n' + section + u'\n' + key, value);
    return true;
}

SettingsStore::Write MemorySettingsStore::setValueIf(const QString& application, const QString& section,
    const QString& key, const QString& expected, const QString& value)
{
    if (this->value(application, section, key) != expected)
        return Write::Changed;
    return setValue(application, section, key, value) ? Write::Written : Write::Failed;
}

} // namespace tanvolet
