#pragma once

#include <QString>

class QWidget;

namespace tanvolet {

class PlatformDialogs;
class SettingsStore;

// The sound-file pickers of the settings pages: the dialog starts in the folder remembered under the picker's
// key (section "SesDosyasiYeri" of the per-user settings), else in the user's music folder, else home.
class SoundFilePicker
{
public:
    SoundFilePicker(SettingsStore& settings, PlatformDialogs& dialogs);

    // Asks for a sound file, starting in the folder of key. remember: the chosen file's folder is stored
    // under key. Empty when cancelled.
    QString pick(QWidget* parent, const QString& key, bool remember);
    // The folder a picker of key starts in.
    QString folderFor(const QString& key) const;

    // A picker with a title and a first folder of its own: the dialog starts in the folder remembered under
    // key, else in defaultFolder, and the chosen file's folder is remembered. Empty when cancelled.
    QString pick(QWidget* parent, const QString& title, const QString& key, const QString& defaultFolder);
    QString folderFor(const QString& key, const QString& defaultFolder) const;

    static QString title();
    static QString filter();

private:
    QString ask(
        QWidget* parent, const QString& title, const QString& folder, const QString& key, bool remember);

    SettingsStore& m_settings;
    PlatformDialogs& m_dialogs;
};

// The user's music folder from the desktop's user folders when it exists, else the home folder.
QString defaultSoundFolder();

} // namespace tanvolet
