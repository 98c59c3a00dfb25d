#include "bell/startup/frm_liste.h"

#include "bell/amplifier/amplifier_controller.h"
#include "bell/amplifier/external_control.h"
#include "bell/amplifier/serial_relay_link.h"
#include "bell/audio/embedded_resources.h"
#include "bell/audio/master_volume.h"
#include "bell/audio/player_control.h"
#include "bell/editing/anonslar_page.h"
#include "bell/editing/ayarlar_page.h"
#include "bell/editing/ders_saatleri_page.h"
#include "bell/editing/frm_anons_kayit.h"
#include "bell/editing/frm_ozel_zil.h"
#include "bell/editing/hakkinda_page.h"
#include "bell/editing/muzik_listesi_page.h"
#include "bell/editing/ozel_gunler_page.h"
#include "bell/editing/sabitler_page.h"
#include "bell/editing/sound_file_picker.h"
#include "bell/engine/announcement_edits.h"
#include "bell/engine/bell_engine.h"
#include "bell/engine/clock_sync_watcher.h"
#include "bell/engine/day_timetable.h"
#include "bell/engine/live_levels.h"
#include "bell/engine/music_list_edits.h"
#include "bell/engine/settings_saves.h"
#include "bell/startup/main_loader.h"
#include "bell/startup/program_icon.h"
#include "bell/store/background_writer.h"
#include "bell/store/database.h"
#include "bell/store/institution.h"
#include "bell/windows/accessible_names.h"
#include "bell/windows/appearance.h"
#include "bell/windows/companion_refresh.h"
#include "bell/windows/frm_genie.h"
#include "bell/windows/frm_sure_gosterim.h"
#include "bell/windows/frm_yeni_versiyon_uyari.h"
#include "bell/windows/maker_link.h"
#include "bell/windows/platform_dialogs.h"
#include "bell/windows/program_closing.h"
#include "bell/windows/support_tool.h"
#include "bell/windows/twips.h"
#include "common/ftp/versions.h"
#include "common/platform/change_watch.h"
#include "common/platform/clock.h"
#include "common/platform/clock_sync.h"
#include "common/platform/data_paths.h"
#include "common/platform/desktop_integration.h"
#include "common/platform/event_log.h"
#include "common/platform/message_service.h"
#include "common/platform/power_off.h"
#include "common/platform/settings_store.h"
#include "common/platform/timer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace tanvolet {

namespace {

const char* const kUpdatedByPackageManager
    = "Bu kurulum bilgisayarın paket yöneticisi ile güncellenir: yeni sürümü paket olarak kurunuz. Zil "
      "programı çalışmaya devam ediyor.";

struct MenuButton
{
    const char* caption;
    int left;
    int top;
    int width;
    int height;
};
// Two rows like a tab strip: pages 3 to 6 at the back, pages 0 to 2 in front.
const MenuButton kMenu[frmListe::PageCount] = {
    { "Ayarlar", 0, 360, 3120, 470 },
    { "Müzik Listesi", 3120, 360, 3120, 470 },
    { "Ders Saatleri", 6240, 360, 3120, 470 },
    { "Sabitler", 0, 0, 2340, 375 },
    { "Anonslar", 2340, 0, 2340, 375 },
    { "Özel Günler", 4680, 0, 2340, 375 },
    { "Hakkında", 7020, 0, 2340, 375 },
};

// How long a termination signal waits for the amplifier to confirm off (the board answers within a second;
// a logout or a shutdown does not wait much longer).
constexpr int kSignalEndGraceMs = 5000;
constexpr int kNarrowWidth = 10325;
constexpr int kWideWidth = 14145;
constexpr int kClientHeight = 8175;
constexpr int kWorkListLeft = 10200;
constexpr int kWorkListOverPages = 4000;
constexpr int kWorkListWidth = 3855;
constexpr int kPageTop = 900;
constexpr int kWideScreenTwips = 14000;

const char* const kExitQuestion = "Programı kapatırsanız ziller ve müzikler çalmayacaktır.\n"
                                  "Programı kapatmak istediğinize emin misiniz?";
constexpr int kExitStyle = 308;

const char* const kTrayToolTip = "Tanvolet";
const char* const kTrayToolTipClockNotSynchronised = "Tanvolet - Uyarı: bilgisayarın saati eşitlenmiyor";

} // namespace

frmListe::frmListe(MainServices services, bool trayAvailable, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_services(services)
    , m_loader(std::make_unique<MainLoader>(
          services.db, services.settings, services.processes, services.log, services.clock))
    , m_playerControl(std::make_unique<PlayerControl>(services.player, services.timers, services.log))
    , m_trayAvailable(trayAvailable)
{
    setObjectName(QStringLiteral("frmListe"));
    setWindowIcon(programIcon());
    m_amplifier = std::make_unique<AmplifierController>(
        services.timers, services.log, services.messages, services.serialLink, services.usbLink);
    if (!services.settingsWatch) {
        m_ownSettingsWatch = std::make_unique<ManualChangeWatch>();
        services.settingsWatch = m_ownSettingsWatch.get();
    }
    m_external = std::make_unique<ExternalControl>(*m_amplifier, services.settings, *services.settingsWatch,
        services.timers, services.log,
        BellHold {
            [this] { return m_state.CalaniKesme; }, [this](bool held) { m_state.CalaniKesme = held; } });
    // The engine's own writes (the music positions) wait for a held database on a thread of their own.
    m_scheduleWriter
        = std::make_unique<BackgroundWriter>(services.db.filePath(), [this](const QString& line) {
              QMetaObject::invokeMethod(
                  this, [this, line] { m_services.log.write(line); }, Qt::QueuedConnection);
          });
    m_engine = std::make_unique<BellEngine>(m_state, *m_playerControl, *m_amplifier, services.timers,
        services.clock, services.log, services.messages,
        BellEngine::Hooks { [this] { m_programClosing->ProgramlariKapat(); },
            [this](int breakSong, int lessonSong) { return storeMusicPositions(breakSong, lessonSong); },
            [this] { loadWithoutSchedule(); } });
    m_appearance = std::make_unique<Appearance>();
    if (services.dialogs) {
        m_dialogs = services.dialogs;
    } else {
        m_ownDialogs = std::make_unique<QtPlatformDialogs>();
        m_dialogs = m_ownDialogs.get();
    }
    m_picker = std::make_unique<SoundFilePicker>(services.settings, *m_dialogs);
    m_programClosing = std::make_unique<ProgramClosing>(services.processes, services.timers, services.log,
        services.messages, *m_dialogs, *m_appearance, services.resources.programFolder());
    buildFrame();
    buildTray();
    connectPages();
    nameControlsForScreenReaders(this);
    resize(tw(kNarrowWidth), tw(kClientHeight));
    connect(m_engine.get(), &BellEngine::statusChanged, lblStatus, &QLabel::setText);
    connect(m_engine.get(), &BellEngine::clockTicked, this,
        [this](const QDateTime& now) { m_clockLabels.update(now, m_state.DuzenSimdiki); });
    connect(m_engine.get(), &BellEngine::itemSelected, this, &frmListe::selectWorkItem);
    connect(
        m_engine.get(), &BellEngine::holdFlagChanged, m_external.get(), &ExternalControl::holdFlagChanged);
    connect(m_amplifier.get(), &AmplifierController::statusChanged, lblStatus, &QLabel::setText);
    if (services.powerOff) {
        m_powerOff = services.powerOff;
    } else {
        m_ownPowerOff = std::make_unique<ProgramPowerOffLauncher>(
            ProgramPowerOffLauncher::besideExecutable(), services.log);
        m_powerOff = m_ownPowerOff.get();
    }
    if (services.maker) {
        m_maker = services.maker;
    } else {
        m_ownMaker = std::make_unique<NetworkMakerLink>(
            services.settings, QCoreApplication::applicationDirPath(), services.resources.programFolder());
        m_maker = m_ownMaker.get();
    }
    // Its window stands on its own: the notice may start a refresh while the main window is hidden.
    m_companions = std::make_unique<CompanionRefresh>(services.messages, services.log, nullptr);
    ClockSyncSource* clockSync = services.clockSync;
    if (!clockSync) {
        m_ownClockSync = std::make_unique<TimedatedClockSync>();
        clockSync = m_ownClockSync.get();
    }
    m_clockSyncWatcher = std::make_unique<ClockSyncWatcher>(*clockSync, services.timers, services.log);
    connect(m_clockSyncWatcher.get(), &ClockSyncWatcher::stateChanged, this, [this](ClockSyncState state) {
        m_sabitler->showClockSync(state);
        m_tray->setToolTip(QString::fromUtf8(
            state == ClockSyncState::NotSynchronised ? kTrayToolTipClockNotSynchronised : kTrayToolTip));
    });
    connect(m_engine.get(), &BellEngine::endOfDay, this, &frmListe::openEndOfDay);
    connect(m_engine.get(), &BellEngine::exitCancelled, this, [this] {
        if (m_endingOnSignal) {
            forceEnd(QStringLiteral("the amplifier could not be switched off"));
            return;
        }
        m_external->start();
        // The program stays: its icon too (a window closed at the exit may have taken it along).
        if (m_trayAvailable) {
            m_tray->hide();
            m_tray->show();
        }
        m_engine->resumeSchedule();
    });
    connect(m_engine.get(), &BellEngine::exitRequested, this, [this] {
        removeDecodedCopies();
        m_unloading = true;
        Q_EMIT programEnding();
    });
}

frmListe::~frmListe()
{
    // Our own windows without a parent read the engine and the log: they go before them.
    delete m_versionNotice;
    delete m_genie;
    delete m_sureGosterim;
}

void frmListe::buildFrame()
{
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(0, 0, tw(10305), tw(7905));
    // The page menu stands where the tab headers would be.
    SSTab1->tabBar()->hide();
    m_ayarlar = new AyarlarPage(*m_picker);
    m_dersSaatleri = new DersSaatleriPage;
    m_sabitler = new SabitlerPage(*m_amplifier, *m_appearance, *m_dialogs, m_services.messages);
    m_ozelGunler = new OzelGunlerPage(m_services.db, m_services.messages, m_services.log, m_state);
    m_ozelGunler->setDeliveredBells([this] {
        const QStringList bells = m_services.resources.writeDefaultBells();
        return DeliveredBells { bells.value(0), bells.value(1), bells.value(2) };
    });
    m_hakkinda = new HakkindaPage(m_services.db, m_services.messages, m_services.log, m_services.settings);
    m_muzik = new MuzikListesiPage(m_services.settings);
    m_anonslar = new AnonslarPage(
        *m_picker, m_services.messages, m_services.clock, m_services.resources.programFolder());
    for (int i = 0; i < PageCount; ++i) {
        QWidget* page = i == Ayarlar ? m_ayarlar
            : i == DersSaatleri      ? m_dersSaatleri
            : i == Sabitler          ? static_cast<QWidget*>(m_sabitler)
            : i == Hakkinda          ? static_cast<QWidget*>(m_hakkinda)
            : i == OzelGunler        ? static_cast<QWidget*>(m_ozelGunler)
            : i == MuzikListesi      ? static_cast<QWidget*>(m_muzik)
            : i == Anonslar          ? static_cast<QWidget*>(m_anonslar)
                                     : new QWidget;
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("SSTab1_page_%1").arg(i));
        // The page menu lies over the top of every page.
        page->setContentsMargins(0, tw(kPageTop), 0, 0);
        Appearance::mark(page, Appearance::Role::Page);
        SSTab1->addTab(page, QString::fromUtf8(kMenu[i].caption));
    }
    connect(m_ayarlar, &AyarlarPage::showWorkListRequested, this, &frmListe::showWorkListOnItsScreen);
    connect(m_ayarlar, &AyarlarPage::hideWorkListRequested, this, &frmListe::hideWorkList);
    connect(
        m_sabitler, &SabitlerPage::startWithSessionClicked, this, &frmListe::chkBaslangictaCalistir_Click);
    connect(m_sabitler, &SabitlerPage::shortcutClicked, this, &frmListe::chkSesIExplorer_Click);
    connect(m_sabitler, &SabitlerPage::eventSoundsClicked, this, &frmListe::chkWindowsUyarilari_Click);
    connect(m_hakkinda, &HakkindaPage::companionRequested, this, &frmListe::companionButton);
    connect(m_hakkinda, &HakkindaPage::supportRequested, this, &frmListe::DestekAl);
    connect(m_hakkinda, &HakkindaPage::institutionNameChanged, this,
        [this](const QString& name) { m_texts.institutionName = name; });

    PictureMenu = new QWidget(this);
    PictureMenu->setObjectName(QStringLiteral("PictureMenu"));
    PictureMenu->setGeometry(0, 0, tw(10215), tw(825));
    PictureMenu->setAutoFillBackground(true);
    m_menuGroup = new QButtonGroup(this);
    m_menuGroup->setExclusive(true);
    // Back row first, so that the front row is drawn over the overlapping pixels.
    for (int i : { 3, 4, 5, 6, 0, 1, 2 }) {
        auto* button = new QPushButton(QString::fromUtf8(kMenu[i].caption), PictureMenu);
        button->setObjectName(QStringLiteral("cmdMenu_%1").arg(i));
        button->setCheckable(true);
        button->setAccessibleName(QString::fromUtf8(kMenu[i].caption));
        button->setGeometry(tw(kMenu[i].left), tw(kMenu[i].top), tw(kMenu[i].width), tw(kMenu[i].height));
        m_menuGroup->addButton(button, i);
        cmdMenu[static_cast<size_t>(i)] = button;
    }
    cmdMenu[Ayarlar]->setChecked(true);
    connect(m_menuGroup, &QButtonGroup::idClicked, this, &frmListe::onMenuPressed);
    // A screen reader toggles the button without a click.
    connect(m_menuGroup, &QButtonGroup::idToggled, this, [this](int index, bool checked) {
        if (checked && SSTab1->currentIndex() != index)
            onMenuPressed(index);
    });

    cmdGizle = new QPushButton(QStringLiteral("Gizle"), PictureMenu);
    cmdGizle->setObjectName(QStringLiteral("cmdGizle"));
    cmdGizle->setGeometry(tw(9360), 0, tw(855), tw(830));
    connect(cmdGizle, &QPushButton::clicked, this, &frmListe::onGizle);

    LVIs = new QTreeWidget(this);
    LVIs->setObjectName(QStringLiteral("LVIs"));
    LVIs->setHeaderLabels(
        { QStringLiteral("Saat"), QStringLiteral("İş 1"), QStringLiteral("İş 2"), QStringLiteral("İş 3") });
    LVIs->setRootIsDecorated(false);
    LVIs->setAccessibleName(QStringLiteral("İş sırası"));
    LVIs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LVIs->setGeometry(tw(kWorkListLeft), 0, tw(kWorkListWidth), tw(kClientHeight));
    LVIs->hide(); // folded until the user unfolds it

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(tw(60), tw(7905), tw(10185), tw(kClientHeight - 7905));
    Appearance::mark(lblStatus, Appearance::Role::Group);
    Appearance::mark(LVIs, Appearance::Role::Group);
    m_appearance->follow(this);
}

void frmListe::connectPages()
{
    // A screen reader still offers the pages' tabs: a page reached that way is a page switch too.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index < 0 || index >= PageCount)
            return;
        cmdMenu[static_cast<size_t>(index)]->setChecked(true);
        pageShown(index);
    });
    connect(m_ayarlar, &AyarlarPage::playRequested, m_engine.get(), &BellEngine::SimdiCal);
    connect(m_ayarlar, &AyarlarPage::stopRequested, m_engine.get(), &BellEngine::cmdDurdurMediaPlayer);
    connect(m_ayarlar, &AyarlarPage::saveRequested, this, &frmListe::onAyarKaydet);
    connect(m_ayarlar, &AyarlarPage::anthemRequested, m_engine.get(), &BellEngine::cmdIstiklalMarsiCal);
    connect(m_engine.get(), &BellEngine::anthemCaptionChanged, m_ayarlar, &AyarlarPage::setAnthemCaption);
    connect(m_engine.get(), &BellEngine::anthemDelayReset, m_ayarlar, &AyarlarPage::resetAnthemDelay);
    connect(m_ayarlar, &AyarlarPage::anthemFileChosen, this, [this](const QString& path) {
        // The anthem of a profile being edited is that profile's: today's comes back with its save and load.
        if (m_state.DuzenAyarModu)
            return;
        // A play-now waiting for the amplifier holds its own file in the box, which gets the anthem back
        // once that file plays.
        if (m_state.txtSimdi == m_state.IstiklalDosyasi)
            m_state.txtSimdi = path;
        m_state.IstiklalDosyasi = path;
    });
    connect(m_ayarlar, &AyarlarPage::levelMoved, this, &frmListe::applyLiveLevel);
    connect(m_ayarlar, &AyarlarPage::countdownAtStartClicked, this, [this](bool checked) {
        if (!m_services.settings.setValue(kProgramSettings, QStringLiteral("xxx"),
                QStringLiteral("SureGoster"), checked ? QStringLiteral("1") : QStringLiteral("0")))
            m_services.log.write(QStringLiteral("the countdown's start option could not be stored"));
    });
    connect(m_ayarlar, &AyarlarPage::countdownRequested, this, &frmListe::cmdSureGosterim_Click);
    connect(
        m_sabitler, &SabitlerPage::amplifierSettingsChanged, this, [this](const AmplifierSettings& settings) {
            m_amplifier->setSettings(settings);
            m_amplifier->prepare();
        });
    connect(m_sabitler, &SabitlerPage::soundCardTestRequested, this, [this](const QString& name) {
        const QString file = m_services.resources.KaynaktanYaz(name, {}, false);
        if (file.isEmpty()) {
            m_services.log.write(QStringLiteral("sound-card test: %1 could not be written").arg(name));
            return;
        }
        m_engine->SimdiCal(10, QString(), QDir(m_services.resources.programFolder()).filePath(file));
    });
    connect(m_sabitler, &SabitlerPage::masterLevelChanged, this, [this](int level) {
        if (m_services.masterVolume && !m_services.masterVolume->setLevel(level))
            m_services.log.write(QStringLiteral("master volume: no mixer answered"));
    });
    connect(m_sabitler, &SabitlerPage::saveRequested, this, &frmListe::onSabitleriKaydet);
    connect(
        m_sabitler, &SabitlerPage::programCloserRequested, this, [this] { m_programClosing->open(this); });
    connectMusicPage();
    connectAnnouncementPage();
    connectTimetablePage();
    connect(m_ozelGunler, &OzelGunlerPage::reloadRequested, this, [this] {
        m_state.DuzenAyarModu = false;
        // An operation that leaves today's profile in force (a copy, another profile deleted) changes nothing
        // of today: the list is read again and a bell that rings rings to its end.
        bool read = false;
        const QList<ProfileRow> profiles = readProfiles(m_services.db, &read);
        const std::optional<QString> inForce = chooseProfileInForce(profiles, m_services.clock.now().date());
        const ProfileCondition rows
            = inForce ? ProfileCondition::named(*inForce) : ProfileCondition::noProfile();
        if (read && m_state.DuzenAyarlanan.isEmpty() && rows == m_state.DuzenKullanilanSQLicin) {
            m_state.profiles = profiles;
            m_ozelGunler->showProfiles(m_services.clock.now().date());
            return;
        }
        DuzenIleYukle(QString());
    });
    connect(m_ozelGunler, &OzelGunlerPage::editingStarted, this, [this](const QString& name) {
        m_services.log.write(QStringLiteral("editing profile '%1'").arg(name));
        m_state.DuzenAyarlanan = name;
        m_state.DuzenAyarModu = true;
        // Until its own rows are read the edited profile shows what was shown.
        m_state.editedModels = m_state.models;
        m_amplifier->stopLinkProblemTimer();
        m_state.DuzenSimdiki = name;
        m_state.DuzenKullanilanSQLicin = ProfileCondition::named(name);
        // Only the pages load: today's work list and the engine go on, and a bell that rings rings to its
        // end.
        loadWithoutSchedule();
    });
    connect(m_ozelGunler, &OzelGunlerPage::editingFinished, this, [this] {
        m_services.log.write(QStringLiteral("editing of profile '%1' finished").arg(m_state.DuzenAyarlanan));
        m_state.DuzenAyarlanan.clear();
        m_state.DuzenAyarModu = false;
        m_state.editedModels = {};
        m_amplifier->stopLinkProblemTimer();
        DuzenIleYukle(QString());
    });
}

QString frmListe::profileInForceToday() const
{
    return chooseProfileInForce(m_state.profiles, m_services.clock.now().date()).value_or(QString());
}

void frmListe::rebuildAfterSave()
{
    // The schedule is put in step again below: a power-off counted down beside it would end a running day.
    closeEndOfDayWindow();
    m_playerControl->stopAndClearTag();
    m_amplifier->stopLinkProblemTimer();
    m_engine->TimerZilSuresi().stop();
    BugunSaatCagir();
    if (!m_state.DuzenAyarModu)
        rebuildWorkList();
    m_engine->DurumKontrol();
}

void frmListe::rebuildWorkList()
{
    // The announcements on screen and their switch are what the next work list is built from, saved or not.
    m_state.models.ListViewAnons = m_anonslar->announcementsShown();
    m_state.models.settings.chkAnons = m_anonslar->enabledShown();
    const auto exists = [](const QString& path) { return QFileInfo::exists(path); };
    m_state.workList = buildWorkList(m_state.models, m_services.clock.now().date(), exists);
    m_services.log.write(QStringLiteral("work list rebuilt: %1 items").arg(m_state.workList.size()));
    logBellsWithoutSound(m_services.log, m_state.models, exists);
    showWorkListItems();
}

ProfileCondition frmListe::workingRows() const
{
    // With no profile in force the rows of no profile are the ones shown and saved.
    return m_state.DuzenAyarlanan.isEmpty() ? m_state.DuzenKullanilanSQLicin
                                            : ProfileCondition::named(m_state.DuzenAyarlanan);
}

int frmListe::todayIndex() const
{
    return m_services.clock.now().date().dayOfWeek() - 1;
}

void frmListe::onAyarKaydet()
{
    const QString profile = m_state.workingProfile();
    BellSettings& model = m_state.shownModels().settings;
    const BellSettings shown = m_ayarlar->settingsShown(model);
    // An edited profile keeps its own music positions; today's move on with the music.
    const int breakSong = m_state.DuzenAyarModu ? model.AraSonCalan : m_state.AraSonCalan;
    const int lessonSong = m_state.DuzenAyarModu ? model.DersSonCalan : m_state.DersSonCalan;
    const ProfileCondition rows = workingRows();
    if (!saveProfileSettings(m_services.db, rows, shown, breakSong, lessonSong)) {
        m_services.log.write(
            QStringLiteral("settings of '%1' not saved: %2").arg(profile, m_services.db.lastError()));
        m_services.messages.Mesaj(QStringLiteral("Ayarlar kaydedilemedi."), 16, QStringLiteral("Hata"));
        return;
    }
    model = shown;
    if (!m_state.DuzenAyarModu)
        m_state.IstiklalDosyasi = shown.txtSimdi;
    m_services.log.write(QStringLiteral("settings of '%1' saved").arg(profile));
    rebuildAfterSave();
    tellSaved(QStringLiteral("Ayarlar"));
}

void frmListe::applyLiveLevel(LevelSlider slider, const QString& file, int level)
{
    if (sliderActsNow(slider, file, *m_playerControl, m_state.CalanListe))
        m_playerControl->SesSeviye(level);
}

void frmListe::tellSaved(const QString& what)
{
    const bool otherProfile
        = !m_state.DuzenAyarlanan.isEmpty() && m_state.DuzenAyarlanan != profileInForceToday();
    m_services.messages.Mesaj(otherProfile
            ? m_state.DuzenAyarlanan + QStringLiteral(" Düzeni İçin ") + what + QStringLiteral(" Kaydedildi.")
            : what + QStringLiteral(" Kaydedildi."),
        64, QStringLiteral("Kayıt Tamamlandı"));
}

void frmListe::connectMusicPage()
{
    {
        const QString animation = m_services.resources.KaynaktanYaz(QStringLiteral("DMFINIT.zrx"), {}, false);
        if (!animation.isEmpty())
            m_muzik->setAnimationFile(QDir(m_services.resources.programFolder()).filePath(animation));
    }
    m_muzik->setPlayingCheck([this](const QString& path) {
        // The player keeps its last file after it has ended or been stopped.
        return m_playerControl->sounding() && m_playerControl->soundPlayingIs(path);
    });
    connect(m_muzik, &MuzikListesiPage::listsEdited, this, [this] {
        // The player plays from the lists on screen.
        ScheduleModels& shown = m_state.shownModels();
        shown.ListeAra = m_muzik->listShown(MusicKind::Break);
        shown.ListeDers = m_muzik->listShown(MusicKind::Lesson);
    });
    connect(m_muzik, &MuzikListesiPage::nextSongChosen, this, &frmListe::chooseNextSong);
    connect(m_muzik, &MuzikListesiPage::saveRequested, this, &frmListe::onListeKaydet);
    connect(m_muzik, &MuzikListesiPage::playRequested, m_engine.get(), &BellEngine::SimdiCal);
    connect(m_muzik, &MuzikListesiPage::levelMoved, this,
        [this](LevelSlider slider, const QString& file, int level) {
            // Stored with the settings of the profile shown ("Ayarları Kaydet").
            m_state.shownModels().settings.SesGSimdi = level;
            applyLiveLevel(slider, file, level);
        });
}

void frmListe::connectAnnouncementPage()
{
    connect(m_anonslar, &AnonslarPage::listEdited, this, [this] {
        // Today's work list names its announcements by their place in the list it was built from: today's
        // list follows the screen at the next build (rebuildWorkList), so a deletion shifts nothing before.
        if (m_state.DuzenAyarModu)
            m_state.editedModels.ListViewAnons = m_anonslar->announcementsShown();
    });
    connect(m_anonslar, &AnonslarPage::saveRequested, this, &frmListe::onAnonslariKaydet);
    connect(m_anonslar, &AnonslarPage::recordRequested, this, &frmListe::recordAnnouncement);
    connect(m_anonslar, &AnonslarPage::playRequested, m_engine.get(), &BellEngine::SimdiCal);
    connect(m_anonslar, &AnonslarPage::stopRequested, m_engine.get(), &BellEngine::cmdDurdurMediaPlayer);
    connect(m_anonslar, &AnonslarPage::levelMoved, this, &frmListe::applyLiveLevel);
}

void frmListe::recordAnnouncement()
{
    if (!m_anonsKayit) {
        // A window of its own: the bells go on while someone speaks.
        m_anonsKayit = new frmAnonsKayit(
            m_services.clock, m_services.timers, m_services.messages, m_services.log, this);
        m_appearance->follow(m_anonsKayit);
        connect(m_anonsKayit, &frmAnonsKayit::recorded, m_anonslar, &AnonslarPage::setAnnouncementFile);
    }
    m_anonsKayit->begin(m_anonslar->announcementFolder());
}

void frmListe::onAnonslariKaydet()
{
    const QString profile = m_state.workingProfile();
    const QList<AnnouncementRow> rows = m_anonslar->announcementsShown();
    const bool enabled = m_anonslar->enabledShown();
    if (!saveAnnouncements(m_services.db, workingRows(), rows, enabled)) {
        m_services.log.write(
            QStringLiteral("announcements of '%1' not saved: %2").arg(profile, m_services.db.lastError()));
        m_services.messages.Mesaj(QStringLiteral("Anonslar kaydedilemedi."), 16, QStringLiteral("Hata"));
        return;
    }
    ScheduleModels& shown = m_state.shownModels();
    shown.ListViewAnons = rows;
    shown.settings.chkAnons = enabled;
    m_services.log.write(QStringLiteral("announcements of '%1' saved: %2 entries, %3")
                             .arg(profile)
                             .arg(rows.size())
                             .arg(enabled ? QStringLiteral("enabled") : QStringLiteral("disabled")));
    rebuildAfterSave();
    m_services.messages.Mesaj(QStringLiteral("Anonslar Kaydedildi."), 64, QStringLiteral("Kayıt Tamamlandı"));
}

void frmListe::chooseNextSong(MusicKind kind, int index)
{
    const bool breakList = kind == MusicKind::Break;
    if (m_state.DuzenAyarModu) {
        // The edited profile's own position; today's music goes on.
        BellSettings& edited = m_state.editedModels.settings;
        (breakList ? edited.AraSonCalan : edited.DersSonCalan) = index - 1;
        return;
    }
    (breakList ? m_state.AraSonCalan : m_state.DersSonCalan) = index - 1;
    const auto source = breakList ? ScheduleState::MusicSource::Break : ScheduleState::MusicSource::Lesson;
    // Only a song of that list is cut short: a bell or an announcement that plays now is never cut.
    if (m_state.CalanListe == source && m_engine->songPlaying())
        m_engine->MediaPlayer1_EndOfStream();
}

void frmListe::onListeKaydet()
{
    const QString profile = m_state.workingProfile();
    // The lists on screen, which every edit has already put into the model.
    const ScheduleModels& shown = m_state.shownModels();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = saveMusicLists(m_services.db, workingRows(), shown.ListeAra, shown.ListeDers);
    if (!saved) {
        QApplication::restoreOverrideCursor();
        m_services.log.write(
            QStringLiteral("music lists of '%1' not saved: %2").arg(profile, m_services.db.lastError()));
        m_services.messages.Mesaj(QStringLiteral("Müzik listesi kaydedilemedi."), 16, QStringLiteral("Hata"));
        return;
    }
    m_services.log.write(QStringLiteral("music lists of '%1' saved: %2 break, %3 lesson songs")
                             .arg(profile)
                             .arg(shown.ListeAra.size())
                             .arg(shown.ListeDers.size()));
    rebuildAfterSave();
    QApplication::restoreOverrideCursor();
    tellSaved(QStringLiteral("Müzik Listesi"));
}

void frmListe::onSabitleriKaydet()
{
    const BellSettings shown = m_sabitler->settingsShown(m_state.shownModels().settings);
    if (!saveConstants(m_services.db, shown)) {
        m_services.log.write(QStringLiteral("constants not saved: %1").arg(m_services.db.lastError()));
        m_services.messages.Mesaj(QStringLiteral("Sabitler kaydedilemedi."), 16, QStringLiteral("Hata"));
        return;
    }
    takeConstants(m_state.models.settings, shown);
    takeConstants(m_state.editedModels.settings, shown);
    // The port in use is the one saved, also when it was chosen without the list's own choice signal.
    m_amplifier->setSettings(amplifierSettingsOf(m_state.models.settings));
    m_amplifier->prepare();
    showPortInUse();
    m_services.log.write(QStringLiteral("constants saved"));
    rebuildAfterSave();
    m_services.messages.Mesaj(QStringLiteral("Sabitler Kaydedildi."), 64, QStringLiteral("Kayıt Tamamlandı"));
}

void frmListe::buildTray()
{
    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("TrayMenu"));
    auto addEntry = [this](const char* name, const char* caption) {
        QAction* action = m_trayMenu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    connect(addEntry("mnuDestekAl", "Destek Al"), &QAction::triggered, this, &frmListe::DestekAl);
    const struct
    {
        const char* name;
        int page;
    } pages[] = { { "Hakkinda", Hakkinda }, { "OzelGunler", OzelGunler }, { "Anonslar", Anonslar },
        { "Sabitler", Sabitler }, { nullptr, -1 }, { "DersSaatleri", DersSaatleri },
        { "MuzikListesi", MuzikListesi }, { "ayarlar", Ayarlar } };
    for (const auto& entry : pages) {
        if (!entry.name) {
            m_trayMenu->addSeparator();
            continue;
        }
        QAction* action = addEntry(entry.name, kMenu[entry.page].caption);
        const int page = entry.page;
        connect(action, &QAction::triggered, this, [this, page] { SayfaAc(page); });
    }
    m_trayMenu->addSeparator();
    connect(addEntry("Cikis", "Programı Kapat"), &QAction::triggered, this, &frmListe::onCikis);

    m_tray = new QSystemTrayIcon(programIcon(), this);
    m_tray->setObjectName(QStringLiteral("SysTray1"));
    m_tray->setToolTip(QString::fromUtf8(kTrayToolTip));
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason != QSystemTrayIcon::Context)
            m_trayMenu->popup(QCursor::pos());
    });
}

void frmListe::Form_Load()
{
    closeEndOfDayWindow();
    loadWithoutSchedule();
    m_engine->DurumKontrol();
    // At the first load, then every hour on its own; a reload does not ask again.
    m_clockSyncWatcher->start();
    // At every load: a machine whose network comes up after the start, or that runs for weeks, still hears
    // of a new version (one notice on the screen at a time).
    startVersionQuery();
    // Once, at the start: a reload (a profile change, a new day) does not put the countdown over the screen
    // again after the user closed it.
    if (std::exchange(m_countdownAtStart, false))
        cmdSureGosterim_Click();
}

void frmListe::companionButton(const QString& name)
{
    if (m_companionBusy)
        return;
    // The package manager updates a packaged installation: the updater could only refuse, after the bell
    // program had ended.
    if (name == QLatin1String("Yenilemat") && !m_maker->programFolderUpdatable()) {
        m_services.log.write(
            QStringLiteral("update not started: the programs are updated by the package manager"));
        m_services.messages.Mesaj(
            QString::fromUtf8(kUpdatedByPackageManager), 64, QStringLiteral("Versiyon Güncelle"));
        return;
    }
    m_companionBusy = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_maker->askInternet(this, [this, name](bool fast) {
        if (!fast) {
            QApplication::restoreOverrideCursor();
            m_companionBusy = false;
            m_services.messages.Mesaj(
                QStringLiteral("İnternet bağlantınız bulunamadı"), 16, QStringLiteral("İnternet"));
            return;
        }
        const QString folder = m_maker->programFolder();
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(m_companions.get(), &CompanionRefresh::finished, this,
            [this, name, folder, connection](CompanionRefresh::Outcome outcome) {
                disconnect(*connection);
                QApplication::restoreOverrideCursor();
                m_companionBusy = false;
                const QString program = CompanionRefresh::programFile(folder, name);
                // A refused release is never run, nor the copy it may have left.
                if (outcome == CompanionRefresh::Outcome::Refused || !isExistingFile(program))
                    return;
                if (!m_maker->startProgram(program)) {
                    m_services.log.write(QStringLiteral("%1 could not be started").arg(program));
                    return;
                }
                // The updater lets the bells ring on while it asks, fetches and checks: it ends this program
                // through its unload only to switch the new files in, and starts it again after any end.
                if (name == QLatin1String("Yenilemat")) {
                    m_services.log.write(
                        QStringLiteral("%1 started; the program rings on until it installs").arg(name));
                    return;
                }
                // At once: the other companions work on the database the program holds.
                m_services.log.write(QStringLiteral("%1 started; the program ends at once").arg(name));
                m_engine->stopSchedule();
                m_unloading = true;
                Q_EMIT programEnding();
            });
        if (!m_companions->ServisProgramlariVersiyonKontrolu(name, m_maker->servers(), folder)) {
            disconnect(*connection);
            QApplication::restoreOverrideCursor();
            m_companionBusy = false;
        }
    });
}

void frmListe::DestekAl()
{
    if (m_supportBusy)
        return;
    m_supportBusy = true;
    m_services.messages.ShowWait(QStringLiteral("Lütfen Bekleyin"));
    m_maker->askInternet(this, [this](bool fast) {
        if (!fast) {
            m_services.messages.CloseWait();
            m_supportBusy = false;
            m_services.log.write(QStringLiteral("support tool not fetched: no usable internet"));
            m_services.messages.Mesaj(
                QStringLiteral("İnternet bağlantınız bulunamadı"), 16, QStringLiteral("İnternet"));
            return;
        }
        fetchAndStartSupportTool();
    });
}

void frmListe::fetchAndStartSupportTool()
{
    fetchSupportTool(
        this, m_maker->servers(), m_maker->programFolder(), [this](const SupportToolFetch& fetch) {
            m_services.messages.CloseWait();
            m_supportBusy = false;
            if (!fetch.downloaded) {
                m_services.log.write(QStringLiteral("support tool not downloaded"));
                m_services.messages.Mesaj(QStringLiteral("Destek programı sunucudan alınamadı, lütfen daha "
                                                         "sonra tekrar deneyiniz."),
                    16, QStringLiteral("Destek Al"));
                return;
            }
            if (fetch.signature != SignatureCheck::Result::Valid) {
                m_services.log.write(QStringLiteral("support tool refused: its signature does not verify"));
                m_services.messages.Mesaj(signatureProblemText(fetch.signature, QStringLiteral("yardimat")),
                    16, QStringLiteral("Destek Al"));
                return;
            }
            if (!m_maker->startProgram(fetch.path))
                m_services.log.write(QStringLiteral("support tool could not be started"));
        });
}

void frmListe::startVersionQuery()
{
    m_maker->askInternet(this, [this](bool fast) {
        if (!fast)
            return;
        m_maker->askVersionPage(this, [this](const std::optional<QString>& page) {
            if (!page || m_versionNotice)
                return;
            const std::optional<QString> announced = announcedVersion(*page);
            if (!announced
                || !announcedIsNewer(
                    *announced, TANVOLET_VERSION_MAJOR, TANVOLET_VERSION_MINOR, TANVOLET_VERSION_REVISION))
                return;
            m_services.log.write(QStringLiteral("version %1 is out").arg(*announced));
            // On its own: the main window spends its life hidden, the notice must show all the same.
            m_versionNotice = new frmYeniVersiyonUyari(*announced, m_services.timers, nullptr);
            connect(m_versionNotice, &frmYeniVersiyonUyari::clicked, this,
                [this] { companionButton(QStringLiteral("Yenilemat")); });
            m_versionNotice->showSliding();
        });
    });
}

frmYeniVersiyonUyari* frmListe::versionNotice() const
{
    return m_versionNotice;
}

void frmListe::cmdSureGosterim_Click()
{
    if (!m_sureGosterim) {
        m_sureGosterim
            = new frmSureGosterim(*m_engine, m_services.settings, m_services.clock, m_services.timers, this);
        m_services.log.write(QStringLiteral("countdown opened"));
    }
    m_sureGosterim->show();
    m_sureGosterim->raise();
    m_sureGosterim->activateWindow();
}

frmSureGosterim* frmListe::countdownIfOpen() const
{
    return m_sureGosterim;
}

frmGenie* frmListe::endOfDayWindowIfOpen() const
{
    return m_genie;
}

void frmListe::openEndOfDay()
{
    if (m_genie)
        return;
    const QString minute = m_services.clock.now().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    if (minute == m_powerOffCancelledIn) {
        m_services.log.write(
            QStringLiteral("end of day: \"İPTAL\" was pressed in this minute: the computer stays on"));
        m_engine->resumeSchedule();
        return;
    }
    m_genie = new frmGenie(m_services.timers, *m_powerOff, m_services.log);
    connect(m_genie, &frmGenie::keepRunning, this, &frmListe::endOfDayKeepRunning);
    connect(m_genie, &frmGenie::cancelRequested, this, [this, minute] {
        m_genie.clear();
        m_powerOffCancelledIn = minute;
        endProgram();
    });
    m_appearance->follow(m_genie);
    nameControlsForScreenReaders(m_genie);
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    if (where) {
        QRect frame = m_genie->frameGeometry();
        frame.moveCenter(where->availableGeometry().center());
        m_genie->move(frame.topLeft());
    }
    m_genie->show();
    m_genie->raise();
    m_genie->activateWindow();
}

void frmListe::closeEndOfDayWindow()
{
    if (frmGenie* open = std::exchange(m_genie, nullptr))
        open->dismiss();
}

void frmListe::endOfDayKeepRunning()
{
    // Today's work list again, the window minimised, and the dispatcher, which starts the tick again.
    m_genie.clear(); // it closes itself; its minute may open another
    BugunSaatCagir();
    if (!m_state.DuzenAyarModu)
        rebuildWorkList();
    showMinimized();
    m_engine->resumeAfterEndOfDay();
}

void frmListe::DuzenIleYukle(const QString& name)
{
    m_state.DuzenSimdiki = name;
    m_state.DuzenKullanilanSQLicin
        = name.isEmpty() ? ProfileCondition::noProfile() : ProfileCondition::named(name);
    Form_Load();
    // The grid may show no day now (its day buttons): the window of the last profile's cell goes too.
    closeSpecialBellOfAnotherDay();
}

void frmListe::loadWithoutSchedule()
{
    const bool countdownAtStart = m_services.settings.value(kProgramSettings, QStringLiteral("xxx"),
                                      QStringLiteral("SureGoster"), QStringLiteral("0"))
        == QLatin1String("1");
    m_ayarlar->setCountdownAtStart(countdownAtStart);
    // Only a start knows nothing of the board: a reload (a new day, a profile change) keeps what the board
    // confirmed, or the program would forget an amplifier that is on and leave it on at its exit.
    if (!m_loadedOnce) {
        m_amplifier->resetState();
        m_muzik->restoreBrowser();
        m_countdownAtStart = countdownAtStart;
    }
    m_loadedOnce = true;
    m_loader->run(m_state, m_texts);
    if (m_state.DuzenAyarModu)
        m_texts.caption = editingCaption(m_state.DuzenAyarlanan);
    m_playerControl->setWorkFolder(m_state.workFolder);
    refreshFromState();
    m_amplifier->setSettings(amplifierSettingsOf(m_state.models.settings));
    m_amplifier->prepare();
    // A missing port fell back to COM1: the settings show what is in use, so the next save stores it.
    showPortInUse();
    m_external->start();
    prepareDesktop();
    setUpResidentPresence();
}

void frmListe::showPortInUse()
{
    const int inUse = m_amplifier->settings().portIndex;
    m_state.models.settings.cmbComPort = inUse;
    m_state.editedModels.settings.cmbComPort = inUse;
    m_sabitler->showPortInUse(inUse);
}

void frmListe::prepareDesktop()
{
    const QString program = QCoreApplication::applicationFilePath();
    // The first start: the session starts the program, and a launcher is put on the desktop.
    const bool firstStart = m_loader->createdMainProfile();
    if (firstStart) {
        startWithSessionUnlessElsewhere();
        desktop::ensureShortcut(program, dataFolderArguments());
    }
    m_sabitler->setStartWithSession(desktop::startsWithSession());
    // The launcher's choice: never stored yet means the session start is written once more (an older
    // installation), then the launcher follows the stored choice, made by default.
    const QString stored = m_services.settings.value(
        QStringLiteral("Tanvolet"), QStringLiteral("xyx"), QStringLiteral("yxy"), QStringLiteral("15"));
    if (stored == QLatin1String("15") && !firstStart) {
        startWithSessionUnlessElsewhere();
        m_sabitler->setStartWithSession(desktop::startsWithSession());
    }
    const bool shortcut = stored != QLatin1String("0");
    m_sabitler->setShortcut(shortcut);
    chkSesIExplorer_Click(shortcut);
}

QStringList frmListe::dataFolderArguments() const
{
    return { QStringLiteral("--data-dir"), m_services.resources.programFolder() };
}

void frmListe::startWithSessionUnlessElsewhere()
{
    // A start on another folder (a launcher or menu entry without the school's folder) must not move the
    // session's start away from a folder that still holds the school's database.
    const QString named = desktop::autostartDataFolder();
    const QString here = m_services.resources.programFolder();
    if (!named.isEmpty() && QFileInfo(named) != QFileInfo(here)
        && QFileInfo::exists(QDir(named).filePath(QString::fromLatin1(kDatabaseFileName)))) {
        m_services.log.write(
            QStringLiteral("start with the session left on %1: this start runs on %2").arg(named, here));
        return;
    }
    chkBaslangictaCalistir_Click(true);
}

void frmListe::chkBaslangictaCalistir_Click(bool on)
{
    // The session starts the program on the data folder it runs on now.
    const bool done
        = desktop::setStartWithSession(on, QCoreApplication::applicationFilePath(), dataFolderArguments());
    m_services.log.write(
        QStringLiteral("start with the session %1%2")
            .arg(on ? QStringLiteral("on") : QStringLiteral("off"),
                done ? QString() : QStringLiteral(" (not written: ") + desktop::autostartFile() + u')'));
}

void frmListe::chkSesIExplorer_Click(bool on)
{
    const bool done = on
        ? desktop::ensureShortcut(QCoreApplication::applicationFilePath(), dataFolderArguments())
        : desktop::removeShortcut();
    // A session without a desktop folder has no launcher to miss.
    if (!done && QFileInfo(desktop::desktopFolder()).isDir())
        m_services.log.write(
            QStringLiteral("desktop launcher not %1: %2")
                .arg(on ? QStringLiteral("written") : QStringLiteral("removed"), desktop::shortcutFile()));
    m_services.settings.setValue(QStringLiteral("Tanvolet"), QStringLiteral("xyx"), QStringLiteral("yxy"),
        on ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmListe::chkWindowsUyarilari_Click(bool off)
{
    // The desktop's own event sounds (GNOME and the desktops that share its settings); nothing elsewhere.
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty()) {
        m_services.log.write(QStringLiteral("event sounds not changed: this desktop has no gsettings"));
        return;
    }
    QProcess::startDetached(gsettings,
        { QStringLiteral("set"), QStringLiteral("org.gnome.desktop.sound"), QStringLiteral("event-sounds"),
            off ? QStringLiteral("false") : QStringLiteral("true") });
    m_services.log.write(
        QStringLiteral("desktop event sounds %1").arg(off ? QStringLiteral("off") : QStringLiteral("on")));
}

bool frmListe::storeMusicPositions(int breakSong, int lessonSong)
{
    m_scheduleWriter->write(QStringLiteral("music positions"),
        QStringLiteral("UPDATE TABLEAYARLAR SET ARASONCALAN = ?, DERSSONCALAN = ?"),
        { breakSong, lessonSong });
    return true;
}

bool frmListe::flushScheduleWrites(int ms)
{
    return m_scheduleWriter->flush(ms);
}

void frmListe::showWorkListItems()
{
    LVIs->clear();
    for (const WorkItem& item : std::as_const(m_state.workList))
        LVIs->addTopLevelItem(new QTreeWidgetItem({ item.Saat, item.Is1, item.Is2, item.Is3 }));
    // An unfolded list fits its new items (a new day brings other texts), also while the window is hidden.
    if (m_workListUnfolded)
        showWorkListOnItsScreen();
}

void frmListe::selectWorkItem(int index)
{
    QTreeWidgetItem* item = LVIs->topLevelItem(index - 1);
    if (!item)
        return;
    LVIs->setCurrentItem(item);
    LVIs->scrollToItem(item);
}

void frmListe::refreshFromState()
{
    setWindowTitle(m_texts.caption);
    lblStatus->setText(QString::fromUtf8(kMakerStatusText));
    showWorkListItems();
    m_hakkinda->setInstitutionName(m_texts.institutionName);
    const BellSettings& settings = m_state.shownModels().settings;
    m_ayarlar->showSettings(settings);
    m_sabitler->setPortList(comPortList(m_services.settings));
    m_sabitler->showSettings(settings);
    m_muzik->showLists(m_state.shownModels().ListeAra, m_state.shownModels().ListeDers, settings.SesGSimdi);
    m_anonslar->showAnnouncements(m_state.shownModels().ListViewAnons, settings.chkAnons);
    m_appearance->RenkleriDuzenle(settings.ZEMINRENGI, settings.DUGMERENGI, settings.GRUPZEMINRENGI);
    m_sabitler->setMasterLevel(
        m_services.masterVolume ? m_services.masterVolume->level() : std::optional<int>());
    m_dersSaatleri->markToday(m_services.clock.now().date().dayOfWeek() - 1);
    m_ozelGunler->showProfiles(m_services.clock.now().date());
    // A grid that shows a day shows it as stored now (the load put today's into the model).
    if (m_dersSaatleri->gridShown() && m_shownDay >= 0)
        cmdGun_Click(m_shownDay);
}

void frmListe::setUpResidentPresence()
{
    // Shown once; a repeated load leaves the one icon in place.
    if (m_trayAvailable && !m_tray->isVisible())
        m_tray->show();
}

int frmListe::currentPage() const
{
    return SSTab1->currentIndex();
}

void frmListe::SayfaAc(int index)
{
    if (index < 0 || index >= PageCount)
        return;
    showFromOutside();
    cmdMenu[static_cast<size_t>(index)]->setChecked(true);
    onMenuPressed(index);
}

void frmListe::onMenuPressed(int index)
{
    if (index < 0 || index >= PageCount)
        return;
    cmdMenu[static_cast<size_t>(index)]->setChecked(true);
    {
        const QSignalBlocker quiet(SSTab1);
        SSTab1->setCurrentIndex(index);
    }
    pageShown(index);
}

void frmListe::pageShown(int index)
{
    if (index == Ayarlar || index == MuzikListesi)
        BugunSaatCagir();
    if (index == DersSaatleri)
        m_dersSaatleri->showDayButtons();
}

void frmListe::onGizle()
{
    BugunSaatCagir();
    if (m_trayAvailable)
        hide();
    else
        showMinimized();
}

void frmListe::showFromOutside()
{
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void frmListe::onCikis()
{
    if (m_services.messages.Mesaj(
            QString::fromUtf8(kExitQuestion), kExitStyle, QStringLiteral("Programı Kapatma Onayı"))
        != MesajEvet)
        return;
    endProgram();
}

void frmListe::endProgram()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The tray icon's own window is no window of ours: closing it would take the icon away.
        if (window != this && window->isVisible() && !window->inherits("QSystemTrayIconSys"))
            window->close();
    }
    if (Form_Unload())
        Q_EMIT programEnding();
}

void frmListe::endOnSignal(const QString& signalName)
{
    m_services.log.write(QStringLiteral("program ending: %1 received").arg(signalName));
    if (m_unloading)
        return;
    if (std::exchange(m_endingOnSignal, true)) {
        forceEnd(QStringLiteral("asked again"));
        return;
    }
    m_signalDeadline = m_services.timers.createTimer();
    m_signalDeadline->setSingleShot(true);
    m_signalDeadline->setInterval(kSignalEndGraceMs);
    connect(m_signalDeadline.get(), &Timer::timeout, this,
        [this] { forceEnd(QStringLiteral("the amplifier did not confirm off in time")); });
    m_signalDeadline->start();
    endProgram();
}

void frmListe::forceEnd(const QString& why)
{
    if (m_unloading)
        return;
    m_services.log.write(QStringLiteral("program ending without the amplifier's confirmation: %1").arg(why));
    m_engine->stopSchedule();
    m_external->stop();
    removeDecodedCopies();
    m_unloading = true;
    Q_EMIT programEnding();
}

void frmListe::removeDecodedCopies()
{
    if (m_state.workFolder.isEmpty())
        return;
    const int removed = removeFilesIn(m_state.workFolder);
    if (removed > 0)
        m_services.log.write(QStringLiteral("removed %1 decoded sound copies").arg(removed));
}

bool frmListe::Form_Unload()
{
    m_engine->stopSchedule();
    // An "on" still in its retries may have reached the board: it is switched off as well.
    const bool mayBeOn
        = m_amplifier->isOn() || (m_amplifier->requested() && m_amplifier->requestInProgress());
    if (m_state.models.settings.chkOtoAnfi && mayBeOn) {
        // The program ends when the board confirms the amplifier off.
        m_amplifier->setExitPending(true);
        m_external->stop();
        m_services.log.write(QStringLiteral("program closing: switching the amplifier off first"));
        m_amplifier->AnfiKapat();
        return false;
    }
    if (m_state.models.settings.cmbComPort == kUsbPortIndex)
        m_amplifier->closeLink();
    m_external->stop();
    m_playerControl->stopAndClearTag();
    // Only now that the program surely ends: a cancelled exit still plays its protected files.
    removeDecodedCopies();
    m_services.log.write(QStringLiteral("program closing"));
    m_unloading = true;
    return true;
}

void frmListe::closeEvent(QCloseEvent* event)
{
    // Only the guarded exit ends the program; any other close (a window manager's) only hides it.
    if (m_unloading) {
        event->accept();
        return;
    }
    event->ignore();
    onGizle();
}

void frmListe::showWorkListOnItsScreen()
{
    const QScreen* where = screen() ? screen() : QGuiApplication::primaryScreen();
    showWorkList(where ? where->geometry().width() * kTwipsPerPixel : 0);
}

int frmListe::workListColumnWidth(int column) const
{
    // Every item counts, not only the rows in sight (a column sized to the visible rows cuts the others).
    const QFontMetrics metrics = LVIs->fontMetrics();
    int widest = 0;
    for (int i = 0; i < LVIs->topLevelItemCount(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(LVIs->topLevelItem(i)->text(column)));
    const int padding = 2 * (LVIs->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, LVIs) + 1) + 6;
    return std::max(widest + padding, LVIs->header()->sectionSizeHint(column));
}

int frmListe::workListWidthNeeded() const
{
    int columns = 0;
    for (int c = 0; c < LVIs->columnCount(); ++c)
        columns += workListColumnWidth(c);
    return columns + 2 * LVIs->frameWidth() + LVIs->verticalScrollBar()->sizeHint().width() + 4;
}

void frmListe::showWorkList(int screenWidthTwips)
{
    // The list is as wide as its four columns need, so none of them hides behind a scroll bar.
    LVIs->show();
    const int needed = workListWidthNeeded();
    if (screenWidthTwips > kWideScreenTwips) {
        const int windowWidth = std::max(tw(kWideWidth), tw(kWorkListLeft) + needed);
        resize(windowWidth, height());
        LVIs->setGeometry(tw(kWorkListLeft), 0, windowWidth - tw(kWorkListLeft), LVIs->height());
    } else {
        const int listWidth = std::max(tw(kWorkListWidth), needed);
        LVIs->setGeometry(
            std::min(tw(kWorkListOverPages), width() - listWidth), 0, listWidth, LVIs->height());
        LVIs->raise();
    }
    for (int c = 0; c < LVIs->columnCount(); ++c)
        LVIs->setColumnWidth(c, workListColumnWidth(c));
    m_ayarlar->setWorkListShown(true);
    m_workListUnfolded = true;
}

void frmListe::hideWorkList()
{
    // Folded away: nothing of the list shows, not even a sliver at the window's edge.
    LVIs->hide();
    m_workListUnfolded = false;
    resize(tw(kNarrowWidth), height());
    LVIs->move(tw(kWorkListLeft), LVIs->y());
    m_ayarlar->setWorkListShown(false);
}

} // namespace tanvolet
