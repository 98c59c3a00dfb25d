#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace tanvolet {

// Small per-user text settings, addressed by application, section and key. A cooperating program reads
// and writes the same values, so the place and layout are part of the interface (see the README).
class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    virtual QString value(const QString& application, const QString& section, const QString& key,
        const QString& defaultValue = {}) const = 0;
    virtual bool setValue(
        const QString& application, const QString& section, const QString& key, const QString& value)
        = 0;
    // Changes whenever the application's values change (written by anyone); empty when there are none.
    virtual QByteArray revision(const QString& application) const = 0;
};

// One INI file per application in a folder: <folder>/<application>.ini, one [section] per section and
// one "key=value" line per key, UTF-8, values taken as they stand (no quoting).
// The file is opened for every call, so changes made by another program are seen at once.
class IniSettingsStore final : public SettingsStore
{
public:
    explicit IniSettingsStore(QString folder);
    // $XDG_CONFIG_HOME/Tanvolet, else ~/.config/Tanvolet.
    static QString defaultFolder();

    QString value(const QString& application, const QString& section, const QString& key,
        const QString& defaultValue = {}) const override;
    bool setValue(const QString& application, const QString& section, const QString& key,
        const QString& value) override;
    QByteArray revision(const QString& application) const override;
    // Empty when the application name cannot be a file name.
    QString filePath(const QString& application) const;

private:
    QString m_folder;
};

class MemorySettingsStore final : public SettingsStore
{
public:
    QString value(const QString& application, const QString& section, const QString& key,
        const QString& defaultValue = {}) const override;
    bool setValue(const QString& application, const QString& section, const QString& key,
        const QString& value) override;

    QByteArray revision(const QString& application) const override;
    // Every write fails from now on (a settings file the program cannot write).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    QHash<QString, QString> m_values;
    int m_revision = 0;
    bool m_readOnly = false;
};

} // namespace tanvolet
