#pragma once

#include "bell/engine/live_levels.h"
#include "bell/engine/schedule_lists.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QTreeWidgetItem;

namespace Ui {
class AnonslarPage;
}

namespace tanvolet {

class Clock;
class MessageService;
class SoundFilePicker;

// The "Anonslar" page: the dated announcements of a profile (once, daily, weekly, monthly), the controls
// that make an entry, the play and stop buttons, "Anonsları Kaydet" and the switch that enables them. The
// page moves entries between its list and a list of rows; saving, playing and recording are the main
// window's.
class AnonslarPage : public QWidget
{
    Q_OBJECT
public:
    // programFolder: where the picker starts before it has remembered a folder (its "Ziller" folder).
    AnonslarPage(SoundFilePicker& picker, MessageService& messages, const Clock& clock,
        const QString& programFolder, QWidget* parent = nullptr);
    ~AnonslarPage() override;

    // Fills the list and the switch from a load; the delete button waits for an entry to be clicked again.
    void showAnnouncements(const QList<AnnouncementRow>& rows, bool enabled);
    // The entries as the list shows them, in its order.
    QList<AnnouncementRow> announcementsShown() const;
    bool enabledShown() const;

    // A recording's new file becomes the entry's file.
    void setAnnouncementFile(const QString& path);
    // The folder the picker starts in: where recordings go.
    QString announcementFolder() const;

Q_SIGNALS:
    // An entry was added or deleted: the list the work list is built from follows.
    void listEdited();
    // "Çal": play path now at level, for duration (empty: the whole file).
    void playRequested(int level, const QString& duration, const QString& path);
    // "Durdur": go on as if the sound playing had ended.
    void stopRequested();
    void saveRequested();
    // The level slider moved by the user: the main window changes the volume when file plays.
    void levelMoved(LevelSlider slider, const QString& file, int level);
    void recordRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onCmdAnons();
    void onCmdAnonsEkle();
    void onCmdAnonsSil();
    void onListViewAnonsItemClick(QTreeWidgetItem* item);
    void onFileChanged(const QString& text);
    void setFile(const QString& path);
    QString file() const;
    void addEntry(const AnnouncementRow& row);

    SoundFilePicker& m_picker;
    MessageService& m_messages;
    const Clock& m_clock;
    QString m_defaultFolder;
    std::unique_ptr<Ui::AnonslarPage> m_ui;
};

} // namespace tanvolet
