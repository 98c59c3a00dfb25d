/*
 * Asks the user for a sound file and keeps one start folder per key in the settings store. Both
 * pick overloads find that folder with folderFor and leave the dialog and the storing to ask, so
 * what one call remembers is where the next one with the same key starts.
 */
#include "bell/editing/sound_file_picker.h"

#include "bell/audio/audio_types.h"
#include "bell/windows/platform_dialogs.h"
#include "common/platform/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tanvolet {

namespace {
// Together with the section below, this addresses the stored folders; changing either one loses
// sight of those already remembered.
const QString kApplication = QStringLiteral("Tanvolet");
const QString kSection = QStringLiteral("SesDosyasiYeri");
} // namespace

QString defaultSoundFolder()
{
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // The reported location may be empty or name a folder that was never created, so it is used
    // only if it is a directory.
    if (!music.isEmpty() && QFileInfo(music).isDir())
        return music;
    return QDir::homePath();
}

SoundFilePicker::SoundFilePicker(SettingsStore& settings, PlatformDialogs& dialogs)
    : m_settings(settings)
    , m_dialogs(dialogs)
{ }

QString SoundFilePicker::title()
{
    return QStringLiteral("Ses Dosyanızı Seçiniz");
}

QString SoundFilePicker::filter()
{
    // Files copied from Windows often carry upper-case extensions.
    QStringList lower;
    QStringList upper;
    for (const QString& extension : offeredSoundExtensions()) {
        lower.append(QStringLiteral("*.") + extension);
        upper.append(QStringLiteral("*.") + extension.toUpper());
    }
    // Extensions wav and mp3 give "Ses Dosyaları(*.wav,*.mp3) (*.wav *.mp3 *.WAV *.MP3)". Qt takes
    // its patterns from the last brackets, separated by spaces; the first pair is only for
    // reading.
    return QStringLiteral("Ses Dosyaları(%1) (%2)").arg(lower.join(u','), (lower + upper).join(u' '));
}

QString SoundFilePicker::folderFor(const QString& key) const
{
    return folderFor(key, defaultSoundFolder());
}

QString SoundFilePicker::folderFor(const QString& key, const QString& defaultFolder) const
{
    const QString stored = m_settings.value(kApplication, kSection, key, QString());
    return stored.isEmpty() ? defaultFolder : stored;
}

// With remember false the dialog still starts in the remembered folder but does not move it.
QString SoundFilePicker::pick(QWidget* parent, const QString& key, bool remember)
{
    return ask(parent, title(), folderFor(key), key, remember);
}

QString SoundFilePicker::pick(
    QWidget* parent, const QString& title, const QString& key, const QString& defaultFolder)
{
    return ask(parent, title, folderFor(key, defaultFolder), key, true);
}

QString SoundFilePicker::ask(
    QWidget* parent, const QString& title, const QString& folder, const QString& key, bool remember)
{
    const QString path = m_dialogs.openFile(parent, title, folder, filter());
    if (path.isEmpty())
        return {};
    // For "/home/okul/zil.wav" the last slash is at 10, so 11 characters, "/home/okul/", are kept.
    // A path without a slash would store an empty text, which folderFor treats as nothing
    // remembered.
    if (remember) {
        // The folder with its separator at the end, as the picker stores it.
        m_settings.setValue(kApplication, kSection, key, path.left(path.lastIndexOf(u'/') + 1));
    }
    return path;
}

} // namespace tanvolet
