#pragma once

#include "bell/amplifier/amplifier_controller.h"
#include "bell/engine/bell_settings.h"
#include "common/platform/clock_sync.h"

#include <QWidget>
#include <memory>
#include <optional>

namespace Ui {
class SabitlerPage;
}

namespace tanvolet {

class Appearance;
class MessageService;
class PlatformDialogs;

// The "Sabitler" page: what is the same for every profile (the amplifier's relay board and its settling
// wait, the resident presence, automatic operation, the colours), the buttons that switch the amplifier by
// hand, the sound-card test, the master volume of the sound output, the way to the list of programs closed
// before a sound and whether the computer's clock is kept in step.
class SabitlerPage : public QWidget
{
    Q_OBJECT
public:
    SabitlerPage(AmplifierController& amplifier, Appearance& appearance, PlatformDialogs& dialogs,
        MessageService& messages, QWidget* parent = nullptr);
    ~SabitlerPage() override;

    // The relay links offered: "COM1 (/dev/ttyS0)" ... "COM20 (...)", "USB".
    void setPortList(const QStringList& ports);
    // Fills the controls from a load: automatic operation always starts off.
    // The relay link in use, when the stored one is missing and the amplifier fell back to another.
    void showPortInUse(int index);
    void showSettings(const BellSettings& settings);
    // base with the constants replaced by what the controls and the colours in use hold.
    BellSettings settingsShown(BellSettings base) const;
    // The master level 0 to 10; no value: no mixer answers and the slider is greyed.
    void setMasterLevel(std::optional<int> level);
    // Whether the computer's clock is kept in step, in words for the person who looks after the computer.
    void showClockSync(ClockSyncState state);

    // The session boxes, as the desktop stands (no signal).
    void setStartWithSession(bool on);
    void setShortcut(bool on);

Q_SIGNALS:
    // The user ticked or cleared a session box.
    void startWithSessionClicked(bool on);
    void shortcutClicked(bool on);
    void eventSoundsClicked(bool off);
    // The box or the port changed: the port and the manual buttons are prepared for these settings.
    void amplifierSettingsChanged(const AmplifierSettings& settings);
    // A sound-card test button: play this built-in file at full level.
    void soundCardTestRequested(const QString& fileName);
    void masterLevelChanged(int level);
    void saveRequested();
    // "Kapatılacak Programları Ayarla": the list of programs closed before the bell program plays.
    void programCloserRequested();

private:
    void onColourButton(int role);
    AmplifierSettings amplifierSettingsShown() const;
    void applyBoxRules();

    Appearance& m_appearance;
    PlatformDialogs& m_dialogs;
    MessageService& m_messages;
    std::unique_ptr<Ui::SabitlerPage> m_ui;
};

} // namespace tanvolet
