#pragma once

#include "bell/editing/browser_drives.h"
#include "bell/engine/live_levels.h"
#include "bell/engine/music_list_edits.h"

#include <QRandomGenerator>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QFileSystemModel;
class QTimer;
class QListWidget;
class QMovie;

namespace Ui {
class MuzikListesiPage;
}

namespace tanvolet {

class FileSearch;
class SettingsStore;

// The "Müzik Listesi" page: the break and the lesson list on their tabs, the file browser with its type
// boxes and its search of the subfolders, the list buttons and the play-now button. The page edits its own
// copy of the two lists and tells the main window after every change (the player plays from the lists on
// screen); saving, playing and the positions are the main window's.
class MuzikListesiPage : public QWidget
{
    Q_OBJECT
public:
    explicit MuzikListesiPage(SettingsStore& settings, QWidget* parent = nullptr);
    ~MuzikListesiPage() override;

    // A load: both lists and the play-now level.
    void showLists(const MusicList& breakList, const MusicList& lessonList, int playNowLevel);
    const MusicList& listShown(MusicKind kind) const;
    int playNowLevel() const;
    // The list of the tab shown.
    MusicKind shownKind() const;
    void showKind(MusicKind kind);

    // The browser goes to its remembered drive and folder (else the user's music folder) once that folder has
    // been looked at off the window's thread: a share whose server is gone never holds the start up.
    void restoreBrowser();
    // How a remembered folder is looked at (a test holds it up); whether it is a folder.
    void setFolderCheck(std::function<bool(const QString&)> check) { m_folderCheck = std::move(check); }
    // The browser's folder; going there stores it (and its drive) for the next start.
    QString browserFolder() const;
    void setBrowserFolder(const QString& folder);
    // The full path of the browser's current file; empty when none.
    QString browserFile() const;
    // The browser's pattern from the type boxes.
    QString pattern() const;

    // The animation shown while a search runs (an image file the movie player reads).
    void setAnimationFile(const QString& path);
    // Tells whether path is the sound playing now: that song is never removed from a list.
    void setPlayingCheck(std::function<bool(const QString&)> isPlaying)
    {
        m_isPlaying = std::move(isPlaying);
    }
    // The generator of the shuffle (a test gives a seeded one).
    void setRandomGenerator(const QRandomGenerator& random) { m_random = random; }

    bool searchRunning() const;
    QStringList searchResults() const;

Q_SIGNALS:
    // A list changed on screen (added, removed, moved, shuffled).
    void listsEdited();
    // A double click: the entry at index is to play next.
    void nextSongChosen(MusicKind kind, int index);
    void saveRequested();
    // "Şimdi Bunu Çal": play path now, whole, at level.
    void playRequested(int level, const QString& duration, const QString& path);
    // The play-now slider moved by the user, with the browser's file.
    void levelMoved(LevelSlider slider, const QString& file, int level);
    // A search ended (the count label shows the figure).
    void searchFinished(qsizetype count);

private:
    QListWidget* listWidget(MusicKind kind) const;
    MusicList& list(MusicKind kind);
    void fillList(MusicKind kind);
    QList<bool> selection(MusicKind kind) const;
    void select(MusicKind kind, const QList<bool>& selected);
    void edited(MusicKind kind);
    TypeBoxes typeBoxes() const;
    void applyPattern();
    void onDriveChosen(int index);
    void showFolder(const QString& folder);
    void refillFiles();
    void onAdd();
    void onRemove();
    void onMove(bool up);
    void onShuffle();
    void onSearch();
    void onSearchFound(int kind, const QStringList& paths);
    void onSearchFinished(qsizetype count);
    void onStopSearch();
    void onAddFromSearch();
    bool eventFilter(QObject* watched, QEvent* event) override;

    SettingsStore& m_settings;
    std::unique_ptr<Ui::MuzikListesiPage> m_ui;
    QFileSystemModel* m_folders = nullptr;
    QFileSystemModel* m_files = nullptr;
    QTimer* m_refillFiles = nullptr;
    std::unique_ptr<FileSearch> m_search;
    QMovie* m_movie = nullptr;
    std::array<MusicList, 2> m_lists;
    // How many results of each kind the list shows: a batch goes in after those of its kind and before them.
    QList<int> m_foundPerKind;
    std::function<bool(const QString&)> m_isPlaying;
    std::function<bool(const QString&)> m_folderCheck;
    QRandomGenerator m_random;
    bool m_loading = false;
    bool m_browsed = false; // the browser has been to a folder
};

} // namespace tanvolet
