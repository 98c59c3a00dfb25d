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

    enum class Write { Written, Changed, Failed };
    // Writes value only while key still holds expected: the other program may write the same key at the same
    // moment, and its newer value must not be overwritten by an answer to the older one. Changed: the key
    // holds something else now and nothing was written.
    virtual Write setValueIf(const QString& application, const QString& section, const QString& key,
        const QString& expected, const QString& value)
        = 0;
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
    Write setValueIf(const QString& application, const QString& section, const QString& key,
        const QString& expected, const QString& value) override;
    // Empty when the application name cannot be a file name.
    QString filePath(const QString& application) const;

private:
    // Tries this often when the other program keeps rewriting the file while a value is written.
    static constexpr int kWriteAttempts = 5;
    // expected: null for a plain write.
    Write write(const QString& application, const QString& section, const QString& key, const QString& value,
        const QString* expected);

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
    Write setValueIf(const QString& application, const QString& section, const QString& key,
        const QString& expected, const QString& value) override;
    // Every write fails from now on (a settings file the program cannot write).
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

private:
    QHash<QString, QString> m_values;
    int m_revision = 0;
    bool m_readOnly = false;
};

} // namespace tanvolet
