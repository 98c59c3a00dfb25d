#include "common/platform/settings_store.h"

#include "common/platform/turkish_text.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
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

// Reads the file as lines, remembering which section and key each one belongs to. A missing file is empty.
QList<IniLine> readIni(const QString& path)
{
    QList<IniLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QByteArray all = file.readAll();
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

QString valueOf(const IniLine& line)
{
    const QString text = decodeLine(line.bytes);
    return text.mid(text.indexOf(u'=') + 1).trimmed();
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
    const QString path = filePath(application);
    if (path.isEmpty() || !isPlainName(section) || !isPlainName(key) || value.contains(u'\n')
        || value.contains(u'\r'))
        return false;
    if (!QDir().mkpath(m_folder))
        return false;
    QList<IniLine> lines = readIni(path);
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The user's own settings (the servers' account among them): nobody else reads them.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(bytes);
    return file.commit();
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

} // namespace tanvolet
