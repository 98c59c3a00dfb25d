/*
 * Connects a form to the amplifier, the colours and a set of signals, and moves BellSettings in
 * and out of its controls. setPortList has to come before showSettings, since a stored port is
 * checked against the entries already in the list; settingsShown is the way back. The widgets
 * themselves hold the values, except the colours, which are read from Appearance. Boxes and lists
 * report only what the user does, so the setters can fill them silently; the volume slider needs
 * its signals blocked for that.
 */
#include "bell/editing/sabitler_page.h"

#include "bell/windows/appearance.h"
#include "bell/windows/platform_dialogs.h"
#include "common/platform/message_service.h"
#include "ui_sabitler_page.h"

#include <QSignalBlocker>

namespace tanvolet {

namespace {
// Passed to onColourButton as an int, which picks both the colour to start from and the argument
// to change.
enum ColourRole { PageColour, ButtonColour, GroupColour };

QString clockSyncText(ClockSyncState state)
{
    switch (state) {
    case ClockSyncState::Synchronised:
        return QStringLiteral("Bilgisayarın saati internetten eşitleniyor.");
    case ClockSyncState::NotSynchronised:
        return QStringLiteral(
            "Bilgisayarın saati eşitlenmiyor: zil saatleri kayabilir. Bilgi işlem sorumlusuna bildiriniz.");
    // Leaves the switch for the text below, which also answers a value outside the enum. With no
    // default label, a compiler that checks enum switches can point out a state added later.
    case ClockSyncState::Unknown:
        break;
    }
    return QStringLiteral("Saatin eşitlenip eşitlenmediği öğrenilemedi.");
}
} // namespace

// The button handlers capture amplifier by reference and no member keeps it, so it must outlive
// the page, as must the three objects held as references.
SabitlerPage::SabitlerPage(AmplifierController& amplifier, Appearance& appearance, PlatformDialogs& dialogs,
    MessageService& messages, QWidget* parent)
    : QWidget(parent)
    , m_appearance(appearance)
    , m_dialogs(dialogs)
    , m_messages(messages)
    , m_ui(std::make_unique<Ui::SabitlerPage>())
{
    m_ui->setupUi(this);
    Ui::SabitlerPage& ui = *m_ui;
    connect(ui.AnfiyiAcDugmesi, &QPushButton::clicked, this, [&amplifier] { amplifier.AnfiyiAcDugmesi(); });
    connect(
        ui.AnfiyiKapatDugmesi, &QPushButton::clicked, this, [&amplifier] { amplifier.AnfiyiKapatDugmesi(); });
    // The controller decides which manual button may be pressed. The page does not ask for the
    // present state, so the buttons stay as the form made them until the first signal.
    connect(&amplifier, &AmplifierController::buttonsChanged, this, [this](bool ac, bool kapat) {
        m_ui->AnfiyiAcDugmesi->setEnabled(ac);
        m_ui->AnfiyiKapatDugmesi->setEnabled(kapat);
    });
    // The user's own clicks and choices only; a load prepares the port itself.
    connect(ui.chkOtoAnfi, &QCheckBox::clicked, this,
        [this] { Q_EMIT amplifierSettingsChanged(amplifierSettingsShown()); });
    connect(ui.cmbComPort, &QComboBox::activated, this,
        [this] { Q_EMIT amplifierSettingsChanged(amplifierSettingsShown()); });
    connect(ui.chkOtomatik, &QCheckBox::clicked, this, [this] { applyBoxRules(); });
    // The click only explains when the choice takes effect; the value itself leaves the page
    // through settingsShown.
    connect(ui.ChkCin, &QCheckBox::clicked, this, [this] {
        m_messages.Mesaj(
            QStringLiteral("Seçtiğiniz işlem programı kapatıp yeniden açtığınızda etkin olacaktır."), 64,
            QStringLiteral("Cin/Simge Seçimi"));
    });
    connect(ui.cmdZeminRengi, &QPushButton::clicked, this, [this] { onColourButton(PageColour); });
    connect(ui.cmdDugmeRengi, &QPushButton::clicked, this, [this] { onColourButton(ButtonColour); });
    connect(ui.cmdGrupZeminRengi, &QPushButton::clicked, this, [this] { onColourButton(GroupColour); });
    connect(ui.cmdRenkleriSifirla, &QPushButton::clicked, this, [this] { m_appearance.reset(); });
    const std::pair<QPushButton*, const char*> tests[] = { { ui.cmdSesKartiTest_0, "test.wav" },
        { ui.cmdSesKartiTest_1, "test.mid" }, { ui.cmdSesKartiTest_2, "test.mp3" } };
    for (const auto& [button, file] : tests) {
        // The handler keeps its own copy of the name, because it runs long after this loop and its
        // array are gone.
        const QString name = QString::fromLatin1(file);
        connect(button, &QPushButton::clicked, this, [this, name] { Q_EMIT soundCardTestRequested(name); });
    }
    // A mixer call may wait for a slow sound server: a drag asks once, when the slider is let go.
    ui.SliderWindowsGenel->setTracking(false);
    // Unlike clicked and activated, valueChanged also fires when code sets the value, hence the
    // blocker in setMasterLevel.
    connect(ui.SliderWindowsGenel, &QSlider::valueChanged, this, &SabitlerPage::masterLevelChanged);
    connect(ui.cmdSabitleriKaydet, &QPushButton::clicked, this, &SabitlerPage::saveRequested);
    connect(ui.cmdPrgKapat, &QPushButton::clicked, this, &SabitlerPage::programCloserRequested);
    connect(ui.chkBaslangictaCalistir, &QCheckBox::clicked, this, &SabitlerPage::startWithSessionClicked);
    connect(ui.chkSesIExplorer, &QCheckBox::clicked, this, &SabitlerPage::shortcutClicked);
    connect(ui.chkWindowsUyarilari, &QCheckBox::clicked, this, &SabitlerPage::eventSoundsClicked);
    // Brings the two day boxes in line with the form's initial state, before any load or click.
    applyBoxRules();
}

// Defined here because unique_ptr needs the complete Ui::SabitlerPage to delete it, and the header
// only declares that type.
SabitlerPage::~SabitlerPage() = default;

// Keeps the chosen position, not the chosen text: with entry 2 selected, entry 2 of the new list
// is selected afterwards.
void SabitlerPage::setPortList(const QStringList& ports)
{
    // Read before clear(), which resets the index to -1. If nothing was chosen, the -1 becomes 0
    // below and the first port is selected.
    const int index = m_ui->cmbComPort->currentIndex();
    m_ui->cmbComPort->clear();
    m_ui->cmbComPort->addItems(ports);
    m_ui->cmbComPort->setCurrentIndex(std::max(0, index));
}

// The day boxes count only under automatic operation. Disabling them leaves their ticks alone, so
// settingsShown still returns them.
void SabitlerPage::applyBoxRules()
{
    m_ui->chkHaftaici->setEnabled(m_ui->chkOtomatik->isChecked());
    m_ui->chkHaftasonu->setEnabled(m_ui->chkOtomatik->isChecked());
}

void SabitlerPage::showSettings(const BellSettings& s)
{
    Ui::SabitlerPage& ui = *m_ui;
    ui.chkOtomatik->setChecked(false);
    ui.chkHaftaici->setChecked(s.chkHaftaici);
    ui.chkHaftasonu->setChecked(s.chkHaftasonu);
    // setChecked does not emit clicked, so the handler of chkOtomatik has not run and the rule
    // must be applied by hand.
    applyBoxRules();
    ui.chkOtoAnfi->setChecked(s.chkOtoAnfi);
    // An index outside the list falls back to the first entry: with 5 ports, 4 is kept while 5 and
    // -1 both give 0.
    ui.cmbComPort->setCurrentIndex(
        s.cmbComPort >= 0 && s.cmbComPort < ui.cmbComPort->count() ? s.cmbComPort : 0);
    ui.cmbAmfiBekleme->setCurrentIndex(
        s.cmbAmfiBekleme >= 0 && s.cmbAmfiBekleme < ui.cmbAmfiBekleme->count() ? s.cmbAmfiBekleme : 0);
    ui.ChkCin->setChecked(s.ChkCin);
}

// An index outside the list leaves the selection as it is, where showSettings would go to the
// first entry. Nor does the change emit amplifierSettingsChanged, as activated is for user
// choices.
void SabitlerPage::showPortInUse(int index)
{
    if (index >= 0 && index < m_ui->cmbComPort->count())
        m_ui->cmbComPort->setCurrentIndex(index);
}

AmplifierSettings SabitlerPage::amplifierSettingsShown() const
{
    // The values must stand in the order of the AmplifierSettings fields. The indices go out
    // unclamped, so a list without a selection gives -1 here but 0 in settingsShown.
    return { m_ui->chkOtoAnfi->isChecked(), m_ui->cmbComPort->currentIndex(),
        m_ui->cmbAmfiBekleme->currentIndex() };
}

// Works on its own copy of the caller's settings, so fields this page does not show pass through
// unchanged.
BellSettings SabitlerPage::settingsShown(BellSettings s) const
{
    const Ui::SabitlerPage& ui = *m_ui;
    s.chkOtoAnfi = ui.chkOtoAnfi->isChecked();
    s.cmbComPort = std::max(0, ui.cmbComPort->currentIndex());
    s.cmbAmfiBekleme = std::max(0, ui.cmbAmfiBekleme->currentIndex());
    s.ChkCin = ui.ChkCin->isChecked();
    s.chkOtomatik = ui.chkOtomatik->isChecked();
    s.chkHaftaici = ui.chkHaftaici->isChecked();
    s.chkHaftasonu = ui.chkHaftasonu->isChecked();
    // Stored in decimal, whatever form the load read.
    const Colours& colours = m_appearance.colours();
    s.ZEMINRENGI = storedFromColour(colourFromStored(colours.page));
    s.DUGMERENGI = storedFromColour(colourFromStored(colours.buttons));
    s.GRUPZEMINRENGI = storedFromColour(colourFromStored(colours.groups));
    return s;
}

void SabitlerPage::setMasterLevel(std::optional<int> level)
{
    // Without this, showing a level read from the mixer would emit masterLevelChanged as if the
    // user had moved the slider.
    const QSignalBlocker quiet(m_ui->SliderWindowsGenel);
    m_ui->SliderWindowsGenel->setEnabled(level.has_value());
    m_ui->SliderWindowsGenel->setValue(level.value_or(0));
}

void SabitlerPage::showClockSync(ClockSyncState state)
{
    m_ui->lblSaatEsitleme->setText(clockSyncText(state));
}

void SabitlerPage::onColourButton(int role)
{
    const Colours& now = m_appearance.colours();
    // Copied as text before the dialog opens. A role that is neither page nor button counts as
    // groups here, so a new role needs its own case in this line and in the call below.
    const QString current = role == PageColour ? now.page : role == ButtonColour ? now.buttons : now.groups;
    const QColor chosen = m_dialogs.chooseColour(this, colourFromStored(current));
    // An invalid colour means that none was chosen, and all three stay as they are.
    if (!chosen.isValid())
        return;
    const QString stored = storedFromColour(chosen);
    // Only the chosen role carries a text: ButtonColour passes empty, stored, empty.
    m_appearance.RenkleriDuzenle(role == PageColour ? stored : QString(),
        role == ButtonColour ? stored : QString(), role == GroupColour ? stored : QString());
}

// Ticking the box from code does not emit startWithSessionClicked, so showing the state does not
// request it again.
void SabitlerPage::setStartWithSession(bool on)
{
    m_ui->chkBaslangictaCalistir->setChecked(on);
}

void SabitlerPage::setShortcut(bool on)
{
    m_ui->chkSesIExplorer->setChecked(on);
}

} // namespace tanvolet
