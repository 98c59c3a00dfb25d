#pragma once

#include "bell/editing/frm_ozel_zil.h"
#include "bell/engine/live_levels.h"
#include "bell/engine/schedule_lists.h"
#include "bell/engine/schedule_state.h"
#include "bell/engine/timetable_edits.h"
#include "bell/startup/clock_labels.h"
#include "bell/startup/main_loader.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QButtonGroup;
class QLabel;
class QMenu;
class QPushButton;
class QSystemTrayIcon;
class QTabWidget;
class QTreeWidget;

namespace tanvolet {

class BackgroundWriter;

class AmplifierController;
class AssistantPanel;
class Appearance;
class MasterVolume;
class PlatformDialogs;
class SoundFilePicker;
class AyarlarPage;
class DersSaatleriPage;
class HakkindaPage;
class AnonslarPage;
class frmAnonsKayit;
class frmGenie;
class frmSureGosterim;
class PowerOffLauncher;
class MakerLink;
class CompanionRefresh;
class frmYeniVersiyonUyari;
class MuzikListesiPage;
class OzelGunlerPage;
class SabitlerPage;
class ChangeWatch;
class ExternalControl;
class RelayLink;
class BellEngine;
class Clock;
class ClockSyncSource;
class ClockSyncWatcher;
class Database;
class Player;
class PlayerControl;
class Timer;
class TimerFactory;
class EmbeddedResources;
class EventLog;
class MainLoader;
class MessageService;
class ProcessTable;
class ProgramClosing;
class SettingsStore;

struct MainServices
{
    Database& db;
    SettingsStore& settings;
    ProcessTable& processes;
    EventLog& log;
    const Clock& clock;
    MessageService& messages;
    const EmbeddedResources& resources;
    TimerFactory& timers;
    Player& player;
    // The relay board's links: serial (COM1 to COM20) and USB.
    RelayLink& serialLink;
    RelayLink& usbLink;
    // The file and colour dialogs; the platform's when not given.
    PlatformDialogs* dialogs = nullptr;
    // The sound output's master level; none: the slider stays greyed.
    MasterVolume* masterVolume = nullptr;
    // Starts the power-off program at the end of the day; `kapamat` beside the executable when not given.
    PowerOffLauncher* powerOff = nullptr;
    // The maker's servers, the internet verdict and starting the companion programs; the network and the
    // executable's folder when not given.
    MakerLink* maker = nullptr;
    // Whether the system clock is synchronised; the system's time service when not given.
    ClockSyncSource* clockSync = nullptr;
    // Tells when the per-user settings file changes, so the external control values are answered at once;
    // none: they are read at every load and once a minute only.
    ChangeWatch* settingsWatch = nullptr;
};

// The main window: the frame around the seven pages, the page menu, the tray icon and its menu, hiding,
// the guarded exit and the unload. It holds the schedule state, the amplifier control and the engine.
class frmListe : public QWidget
{
    Q_OBJECT
public:
    enum Page {
        Ayarlar = 0,
        MuzikListesi,
        DersSaatleri,
        Sabitler,
        Anonslar,
        OzelGunler,
        Hakkinda,
        PageCount
    };

    frmListe(MainServices services, bool trayAvailable, QWidget* parent = nullptr);
    ~frmListe() override;

    ScheduleState& schedule() { return m_state; }
    const ScheduleState& schedule() const { return m_state; }
    const WindowTexts& texts() const { return m_texts; }
    const ClockLabels& clockLabels() const { return m_clockLabels; }
    MainLoader& loader() { return *m_loader; }
    BellEngine& engine() { return *m_engine; }
    PlayerControl& playerControl() { return *m_playerControl; }
    AmplifierController& amplifier() { return *m_amplifier; }
    ExternalControl& externalControl() { return *m_external; }
    Appearance& appearance() { return *m_appearance; }
    ClockSyncWatcher& clockSyncWatcher() { return *m_clockSyncWatcher; }

    // The load: core load into the shared state, the widgets follow it, then the schedule is put in step
    // with the clock.
    void Form_Load();
    // Waits up to ms for the engine's queued database writes (the music positions) to land: true when they
    // have.
    bool flushScheduleWrites(int ms);
    // A companion program's button ("Yenilemat", "Alimat", "Verimat"): with a usable internet the program is
    // refreshed from the maker's server, then started. The bells ring on for the updater (it ends this program
    // itself, only to switch the new files in); Alimat and Verimat work on the database, so this program ends.
    void companionButton(const QString& name);
    // "Destek Al": a fresh, signed copy of the remote-support tool is fetched and started.
    void DestekAl();
    // The support tool fetched, checked and started once the internet counts as usable.
    void fetchAndStartSupportTool();
    // Asks the maker's version page (once per start, when the internet is usable) and shows the notice when
    // a newer program is out.
    void startVersionQuery();
    CompanionRefresh& companionRefresh() { return *m_companions; }
    frmYeniVersiyonUyari* versionNotice() const;
    // The load with the profile given: name's rows are loaded (none: the profile in force is chosen again,
    // unless a profile is being edited).
    void DuzenIleYukle(const QString& name);
    // Shows the window on the page of that index.
    void SayfaAc(int index);
    int currentPage() const;
    // Page switch, as when the user presses a page menu button.
    void onMenuPressed(int index);
    // "Gizle": hides the window (minimises it when there is no tray area to bring it back).
    void onGizle();
    // "Programı Kapat": asks, then unloads every window; the program ends unless the unload is cancelled.
    void onCikis();
    // The end of the program without asking: every other window closes, then the unload (which may first wait
    // for the amplifier to go off).
    void endProgram();
    // The unload steps; false when the unload was cancelled and the program goes on.
    bool Form_Unload();
    // The session boxes of "Sabitler": start with the session, the desktop launcher (its choice is stored),
    // the desktop's event sounds off or on.
    void chkBaslangictaCalistir_Click(bool on);
    void chkSesIExplorer_Click(bool on);
    void chkWindowsUyarilari_Click(bool off);
    // A termination signal (a logout, a shutdown, a service stop): the end without asking, through the
    // unload; the amplifier gets a few seconds to confirm off, then the program ends all the same. A second
    // signal ends it at once.
    void endOnSignal(const QString& signalName);
    // The work list toggles; screenWidthTwips is the width of the screen the window is on.
    void showWorkList(int screenWidthTwips);
    void hideWorkList();
    // Brings today's weekday back into the timetable model when it shows another day.
    void BugunSaatCagir();
    // A second start asked us to show ourselves.
    void showFromOutside();
    // "Ayarları Kaydet": the sound settings of the working profile.
    void onAyarKaydet();
    // "Sabitleri Kaydet": the constants of every profile.
    void onSabitleriKaydet();
    // "Listeyi Kaydet": both music lists of the working profile.
    void onListeKaydet();
    // A double click on a music list: that entry plays next (at once when a song of that list plays).
    void chooseNextSong(MusicKind kind, int index);
    // "Anonsları Kaydet": the announcements and their switch for the working profile.
    void onAnonslariKaydet();
    // A day button: that weekday of the working profile into the timetable grid.
    void cmdGun_Click(int index);
    void onSaatleriKontrolEt();
    void onKaydetSaat();
    void onSaatleriEsitle();
    // After a timetable save: today's work list again when today was written (not while a profile is edited),
    // then the edited day again in the grid.
    void BugunuYenile(bool todayAffected);
    // A note button of the grid: the special-bell window for that cell.
    void openSpecialBell(const TimeCell& cell);
    // The report box: the ticked groups of the working profile's times into an .xlsx file chosen in the save
    // dialog, or (print) onto the printer chosen in the print dialog.
    void ExcelHazirla(bool print);
    frmOzelZil* specialBellWindowIfOpen() const { return m_ozelZil; }
    // "Mikrofonla Anons Kaydet": records into the announcement picker's folder; the new file goes into the
    // announcement's file box.
    void recordAnnouncement();
    frmAnonsKayit* recordingWindowIfOpen() const { return m_anonsKayit; }
    // "Süre Gösterimini Başlat": opens the countdown (or brings the open one to the front).
    void cmdSureGosterim_Click();
    frmSureGosterim* countdownIfOpen() const;
    // The end-of-day window while it counts down.
    frmGenie* endOfDayWindowIfOpen() const;

    bool trayAvailable() const { return m_trayAvailable; }
    QSystemTrayIcon* trayIcon() const { return m_tray; }
    QMenu* trayMenu() const { return m_trayMenu; }

Q_SIGNALS:
    // The unload completed: the program may end now.
    void programEnding();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFrame();
    void buildTray();
    void setUpResidentPresence();
    void refreshFromState();
    void loadWithoutSchedule();
    void showWorkListItems();
    void selectWorkItem(int index);
    bool storeMusicPositions(int breakSong, int lessonSong);
    int workListColumnWidth(int column) const;
    void removeDecodedCopies();
    // The load's steps for the desktop: the first start's autostart entry and launcher, the boxes.
    void prepareDesktop();
    // "--data-dir" and the folder this program runs on: what the session's start and the launcher carry.
    QStringList dataFolderArguments() const;
    // The session's start written for this folder, unless it names another folder with a database.
    void startWithSessionUnlessElsewhere();
    // The relay link the amplifier uses (a missing port falls back to COM1) in the models and on the page.
    void showPortInUse();
    // The end without the amplifier's confirmation (after a termination signal).
    void forceEnd(const QString& why);
    // Unfolds the work list for the screen the window is on.
    void showWorkListOnItsScreen();
    int workListWidthNeeded() const;
    void connectPages();
    void connectTimetablePage();
    void connectMusicPage();
    void connectAnnouncementPage();
    // A level slider moved: the volume changes when the sound playing is that slider's own.
    void applyLiveLevel(LevelSlider slider, const QString& file, int level);
    // "<what> Kaydedildi.", naming the profile when another than today's is being edited.
    void tellSaved(const QString& what);
    // What a page switch does besides showing the page.
    void pageShown(int index);
    // After a save: the player stops, the link-problem and hold timers stop, today's work list is built again
    // (not while a profile is edited) and the schedule is put in step.
    void rebuildAfterSave();
    void rebuildWorkList();
    // That weekday of the working profile into the model the grid shows, and into the grid.
    void loadDayIntoGrid(int index);
    int todayIndex() const;
    // The rows that saves write: the edited profile's, else those of the profile in force (or of no profile).
    ProfileCondition workingRows() const;
    // The order check of the grid's times (red marks); shown, when given, gets the day as the grid holds it.
    // The grid's typing errors: none, else the check's message naming each cell; false then.
    bool timesReadable();
    bool timesInOrder(DayTimetable* shown = nullptr);
    void saveTimetable(bool toGroup);
    frmOzelZil& specialBellWindow();
    void saveSpecialBellOfCell(int row, BellCell kind, const QString& tag, bool enabled);
    void resetSpecialBellsOf(frmOzelZil::Reset scope);
    // Whether the grid still shows the day and profile whose cell the special-bell window was opened for.
    bool specialBellCellShown() const;
    // The special-bell window closes once the grid shows another day or profile: its Kaydet and its day's
    // reset would otherwise land on the cell of what is shown now.
    void closeSpecialBellOfAnotherDay();
    // After a special bell changed on the day shown: today's work list again when that day is today.
    void afterSpecialBellChange(bool todayWritten);
    // The profile in force today (the one shown, unless another is being edited).
    QString profileInForceToday() const;
    // The power-off minute: the end-of-day window counts a minute down.
    void openEndOfDay();
    void endOfDayKeepRunning();
    // A load or a save closes the end-of-day window: the schedule goes on and the computer stays on.
    void closeEndOfDayWindow();

    MainServices m_services;
    ScheduleState m_state;
    WindowTexts m_texts;
    ClockLabels m_clockLabels;
    std::unique_ptr<MainLoader> m_loader;
    std::unique_ptr<BackgroundWriter> m_scheduleWriter;
    std::unique_ptr<PlayerControl> m_playerControl;
    std::unique_ptr<AmplifierController> m_amplifier;
    std::unique_ptr<ChangeWatch> m_ownSettingsWatch;
    std::unique_ptr<ExternalControl> m_external;
    std::unique_ptr<PowerOffLauncher> m_ownPowerOff;
    PowerOffLauncher* m_powerOff = nullptr;
    std::unique_ptr<MakerLink> m_ownMaker;
    MakerLink* m_maker = nullptr;
    std::unique_ptr<CompanionRefresh> m_companions;
    std::unique_ptr<ClockSyncSource> m_ownClockSync;
    std::unique_ptr<ClockSyncWatcher> m_clockSyncWatcher;
    bool m_companionBusy = false;
    bool m_endingOnSignal = false;
    std::unique_ptr<Timer> m_signalDeadline;
    bool m_supportBusy = false;
    std::unique_ptr<BellEngine> m_engine;
    std::unique_ptr<Appearance> m_appearance;
    std::unique_ptr<ProgramClosing> m_programClosing;
    std::unique_ptr<PlatformDialogs> m_ownDialogs;
    PlatformDialogs* m_dialogs = nullptr;
    std::unique_ptr<SoundFilePicker> m_picker;
    bool m_trayAvailable;
    bool m_unloading = false;
    bool m_loadedOnce = false;
    bool m_countdownAtStart = false; // the first load found the countdown's start option set
    bool m_workListUnfolded = false;
    int m_shownDay = -1; // weekday in the timetable grid, Monday 0
    // The weekday and profile rows of the cell the special-bell window was opened for.
    int m_specialBellDay = -1;
    ProfileCondition m_specialBellRows;

    QTabWidget* SSTab1 = nullptr;
    QWidget* PictureMenu = nullptr;
    QButtonGroup* m_menuGroup = nullptr;
    std::array<QPushButton*, PageCount> cmdMenu {};
    QPushButton* cmdGizle = nullptr;
    QTreeWidget* LVIs = nullptr;
    AyarlarPage* m_ayarlar = nullptr;
    DersSaatleriPage* m_dersSaatleri = nullptr;
    SabitlerPage* m_sabitler = nullptr;
    HakkindaPage* m_hakkinda = nullptr;
    MuzikListesiPage* m_muzik = nullptr;
    AnonslarPage* m_anonslar = nullptr;
    frmAnonsKayit* m_anonsKayit = nullptr;
    OzelGunlerPage* m_ozelGunler = nullptr;
    frmOzelZil* m_ozelZil = nullptr;
    QPointer<frmSureGosterim> m_sureGosterim;
    QPointer<frmGenie> m_genie;
    QPointer<frmYeniVersiyonUyari> m_versionNotice;
    // The power-off minute in which "İPTAL" was pressed ("yyyy-MM-dd HH:mm"): should the program stay open
    // after all (the board never confirmed the amplifier off), that minute powers nothing off.
    QString m_powerOffCancelledIn;
    AssistantPanel* m_assistant = nullptr;
    QLabel* lblStatus = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    QMenu* m_trayMenu = nullptr;
};

} // namespace tanvolet
