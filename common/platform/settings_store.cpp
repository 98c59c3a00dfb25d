#include "common/platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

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

struct IniLine
{
    QString section; // the section the line stands in
    QString key; // empty for section headers, comments and blank lines
    QString text; // the line as it stands in the file
};

// Reads the file as lines, remembering which section and key each one belongs to. A missing file is empty.
QList<IniLine> readIni(const QString& path)
{
    QList<IniLine> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QString section;
    const QStringList texts = QString::fromUtf8(file.readAll()).split(u'\n');
    for (QString text : texts) {
        if (text.endsWith(u'\r'))
            text.chop(1);
        const QString trimmed = text.trimmed();
        IniLine line { section, {}, text };
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            section = trimmed.mid(1, trimmed.size() - 2).trimmed();
            line.section = section;
        } else if (!trimmed.startsWith(u';') && !trimmed.startsWith(u'#') && trimmed.contains(u'=')) {
            line.key = trimmed.left(trimmed.indexOf(u'=')).trimmed();
        }
        lines.append(line);
    }
    while (!lines.isEmpty() && lines.last().text.trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

QString valueOf(const IniLine& line)
{
    return line.text.mid(line.text.indexOf(u'=') + 1).trimmed();
}

} // namespace

// The file is read on every call and written whole with an atomic rename, so a cooperating program that
// polls it or writes it between our calls is always seen at once and never sees half a file.
QString IniSettingsStore::value(
    const QString& application, const QString& section, const QString& key, const QString& defaultValue) const
{
    const QString path = filePath(application);
    if (path.isEmpty() || !isPlainName(section) || !isPlainName(key))
        return defaultValue;
    for (const IniLine& line : readIni(path)) {
        if (line.section == section && line.key == key)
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
    const QString entry = key + u'=' + value;
    qsizetype lastOfSection = -1;
    bool replaced = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].section != section)
            continue;
        lastOfSection = i;
        if (lines[i].key == key) {
            lines[i].text = entry;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        if (lastOfSection < 0) {
            if (!lines.isEmpty())
                lines.append(IniLine {});
            lines.append({ section, {}, u'[' + section + u']' });
            lines.append({ section, key, entry });
        } else {
            while (lastOfSection > 0 && lines[lastOfSection].text.trimmed().isEmpty())
                --lastOfSection;
            lines.insert(lastOfSection + 1, { section, key, entry });
        }
    }
    QStringList texts;
    for (const IniLine& line : std::as_const(lines))
        texts.append(line.text);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((texts.join(u'\n') + u'\n').toUtf8());
    return file.commit();
}

QString MemorySettingsStore::value(
    const QString& application, const QString& section, const QString& key, const QString& defaultValue) const
{
    return m_values.value(application + u'\n' + section + u'\n' + key, defaultValue);
}

bool MemorySettingsStore::setValue(
    const QString& application, const QString& section, const QString& key, const QString& value)
{
    m_values.insert(application + u'\n' + section + u'\n' + key, value);
    return true;
}

} // namespace tanvolet
