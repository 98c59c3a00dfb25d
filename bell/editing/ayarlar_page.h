#pragma once

#include "bell/engine/bell_settings.h"
#include "bell/engine/live_levels.h"

#include <QColor>
#include <QWidget>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSlider;

namespace Ui {
class AyarlarPage;
}

namespace tanvolet {

class SoundFilePicker;

// The "Ayarlar" page: per profile the sound, level and playing time of the three bells and of the
// announcement after each, music in breaks and lessons, the anthem; the play and stop buttons, the anthem
// button, "Ayarları Kaydet", and the toggles of the work list. The page moves values between its controls
// and a BellSettings value; saving, playing and the engine's work are the main window's.
class AyarlarPage : public QWidget
{
    Q_OBJECT
public:
    explicit AyarlarPage(SoundFilePicker& picker, QWidget* parent = nullptr);
    ~AyarlarPage() override;

    // Fills the controls from a load and applies the rules between the boxes.
    void showSettings(const BellSettings& settings);
    // base with the page's fields replaced by what the controls hold now.
    BellSettings settingsShown(BellSettings base) const;

    // Which of the two toggles shows: the one that folds the list while it is unfolded.
    void setWorkListShown(bool shown);
    void setAnthemCaption(const QString& caption);
    // The anthem's delay list goes back to its first entry.
    void resetAnthemDelay();
    // The countdown's start option as stored (no click).
    void setCountdownAtStart(bool checked);

Q_SIGNALS:
    void showWorkListRequested();
    void hideWorkListRequested();
    // A "Çal" button: play path now at level, for duration (list text, empty for the whole file).
    void playRequested(int level, const QString& duration, const QString& path);
    // "Durdur": go on as if the sound playing had ended.
    void stopRequested();
    void saveRequested();
    // The anthem button with the delay list's text.
    void anthemRequested(const QString& delayText);
    // A level slider moved: the main window changes the volume when the slider's sound plays.
    void levelMoved(LevelSlider slider, const QString& file, int level);
    // The anthem picker chose a file (it is the anthem from now on, also for play-now).
    void anthemFileChosen(const QString& path);
    // "Açılışta Süre Gösterimini Başlat" clicked.
    void countdownAtStartClicked(bool checked);
    // "Süre Gösterimini Başlat".
    void countdownRequested();

private:
    struct BellRow
    {
        QCheckBox* check;
        QLineEdit* file;
        QPushButton* picker;
        QPushButton* play;
        QSlider* level;
        QComboBox* duration;
        QString key; // the picker's remembered-folder key
    };
    void connectRow(const BellRow& bell, const BellRow& announcement);
    void onBellChecked(const BellRow& bell, const BellRow& announcement);
    void onAnnouncementChecked(const BellRow& bell, const BellRow& announcement);
    // A ticked bell without a usable sound file (none chosen, or gone) rings nothing: its box is marked and
    // its tip says why.
    void showBellUsable(const BellRow& bell);
    void pickInto(QLineEdit* box, const QString& key, bool remember);
    static void setPath(QLineEdit* box, QPushButton* picker, const QString& path);
    void applyBoxRules();

    SoundFilePicker& m_picker;
    std::unique_ptr<Ui::AyarlarPage> m_ui;
    QList<std::pair<BellRow, BellRow>> m_rows;
    QColor m_normalBase; // a path box's background when its bell is usable
};

} // namespace tanvolet
