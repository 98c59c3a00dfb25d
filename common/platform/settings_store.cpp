#include "common/platform/settings_store.h"

#include <QDir>
#include <QRegularExpression>
#include <QSettings>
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

QString IniSettingsStore::value(
    const QString& application, const QString& section, const QString& key, const QString& defaultValue) const
{
    const QString path = filePath(application);
    if (path.isEmpty() || !isPlainName(section) || !isPlainName(key))
        return defaultValue;
    QSettings settings(path, QSettings::IniFormat);
    return settings.value(section + u'/' + key, defaultValue).toString();
}

bool IniSettingsStore::setValue(
    const QString& application, const QString& section, const QString& key, const QString& value)
{
    const QString path = filePath(application);
    if (path.isEmpty() || !isPlainName(section) || !isPlainName(key))
        return false;
    if (!QDir().mkpath(m_folder))
        return false;
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(section + u'/' + key, value);
    settings.sync();
    return settings.status() == QSettings::NoError;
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
