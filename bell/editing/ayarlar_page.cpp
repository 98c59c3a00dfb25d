/*
 * Shows the bell settings in widgets and reads them back, with showSettings() and settingsShown()
 * as the two directions. The three bells, each with its announcement, sit in m_rows as pairs of
 * widgets, so one set of rules serves them all. Those rules hang on clicked, which code that ticks
 * a box does not emit; a load therefore calls them itself. File boxes do react to changes made by
 * code, and each change refreshes the button, the tooltips and, for a bell, the warning colour.
 * Playing, saving and volume changes leave as signals.
 */
#include "bell/editing/ayarlar_page.h"

#include "bell/editing/sound_file_picker.h"
#include "ui_ayarlar_page.h"

#include <QFileInfo>
#include <QSignalBlocker>

namespace tanvolet {

namespace {

const QString kSec = QStringLiteral("Seç");
const QString kDegistir = QStringLiteral("Değiştir");
const QColor kUnusableBase(255, 200, 200);

// An index the box does not have falls back to the first item: with 5 items, 4 is kept, while 5
// and -1 both give 0.
void setIndex(QComboBox* box, int index)
{
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : 0);
}

// A load is no move of the user's: the sound playing keeps its volume.
void showLevel(QSlider* slider, int level)
{
    const QSignalBlocker quiet(slider);
    slider->setValue(level);
}

} // namespace

AyarlarPage::AyarlarPage(SoundFilePicker& picker, QWidget* parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_ui(std::make_unique<Ui::AyarlarPage>())
{
    m_ui->setupUi(this);
    // Taken before any box is coloured, as showBellUsable() needs it to undo the warning colour.
    m_normalBase = m_ui->txtDersBasladi->palette().color(QPalette::Base);
    Ui::AyarlarPage& ui = *m_ui;
    // Student, teacher, exit: showSettings() and settingsShown() walk their own tables by the same
    // index, so all three orders must change together. An announcement has the key of its bell,
    // which makes its picker start in the bell's folder.
    m_rows = {
        { { ui.chkDersBasladi, ui.txtDersBasladi, ui.cmdDersBasladi, ui.cmdDersBasladiCal, ui.SesOgrn,
              ui.cmbOgrnCalSuresi, QStringLiteral("DersBasladi") },
            { ui.chkDersBasladiAnons, ui.txtDersBasladiAnons, ui.cmdDersBasladiAnons,
                ui.cmdDersBasladiCalAnons, ui.SesOgrnAnons, ui.cmbOgrnCalSuresiAnons,
                QStringLiteral("DersBasladi") } },
        { { ui.chkOgrtBasladi, ui.txtOgrtBasladi, ui.cmdOgrtBasladi, ui.cmdOgrtBasladiCal, ui.SesOgrt,
              ui.cmbOgretmenCalSuresi, QStringLiteral("OgrtBasladi") },
            { ui.chkOgrtBasladiAnons, ui.txtOgrtBasladiAnons, ui.cmdOgrtBasladiAnons,
                ui.cmdOgrtBasladiCalAnons, ui.SesOgrtBasladiAnons, ui.cmbOgretmenCalSuresiAnons,
                QStringLiteral("OgrtBasladi") } },
        { { ui.chkDersBitti, ui.txtDersBitti, ui.cmdDersBitti, ui.cmdDersBittiCal, ui.SesDersBitti,
              ui.cmbCikisCalSuresi, QStringLiteral("DersBitti") },
            { ui.chkDersBittiAnons, ui.txtDersBittiAnons, ui.cmdDersBittiAnons, ui.cmdDersBittiCalAnons,
                ui.SesDersBittiAnons, ui.cmbCikisCalSuresiAnons, QStringLiteral("DersBitti") } },
    };
    for (const auto& [bell, announcement] : std::as_const(m_rows))
        connectRow(bell, announcement);

    const std::pair<QSlider*, LevelSlider> bellSliders[] = { { ui.SesOgrn, LevelSlider::SesOgrn },
        { ui.SesOgrt, LevelSlider::SesOgrt }, { ui.SesDersBitti, LevelSlider::SesDersBitti } };
    const QLineEdit* bellFiles[] = { ui.txtDersBasladi, ui.txtOgrtBasladi, ui.txtDersBitti };
    for (int i = 0; i < 3; ++i) {
        const LevelSlider which = bellSliders[i].second;
        // The box is captured and its text read when the slider moves, so the signal names the
        // file chosen at that moment.
        const QLineEdit* file = bellFiles[i];
        connect(bellSliders[i].first, &QSlider::valueChanged, this,
            [this, which, file](int value) { Q_EMIT levelMoved(which, file->text(), value); });
    }
    connect(ui.SesIstiklal, &QSlider::valueChanged, this,
        [this](int value) { Q_EMIT levelMoved(LevelSlider::SesIstiklal, m_ui->txtSimdi->text(), value); });
    // These two levels belong to no file box on this page, so they go out with an empty file.
    connect(ui.SesAra, &QSlider::valueChanged, this,
        [this](int value) { Q_EMIT levelMoved(LevelSlider::SesAra, QString(), value); });
    connect(ui.SesDers, &QSlider::valueChanged, this,
        [this](int value) { Q_EMIT levelMoved(LevelSlider::SesDers, QString(), value); });

    connect(ui.chkAradaCal, &QCheckBox::clicked, this, [this] { applyBoxRules(); });
    connect(ui.cmdSimdiPath, &QPushButton::clicked, this, [this] {
        const QString path = m_picker.pick(this, QStringLiteral("Simdi"), true);
        if (path.isEmpty())
            return;
        // Unlike the boxes in m_rows, this one has no handler for changed text, so its button and
        // tooltips must be set here. A cancelled choice has returned above and changes nothing.
        setPath(m_ui->txtSimdi, m_ui->cmdSimdiPath, path);
        Q_EMIT anthemFileChosen(path);
    });
    connect(ui.cmdSimdiPathCal, &QPushButton::clicked, this,
        [this] { Q_EMIT playRequested(m_ui->SesIstiklal->value(), QString(), m_ui->txtSimdi->text()); });
    connect(ui.cmdIstiklalMarsiCal, &QPushButton::clicked, this,
        [this] { Q_EMIT anthemRequested(m_ui->cmbIstiklalMarsi->currentText().trimmed()); });
    connect(ui.cmdDurdurMediaPlayer, &QPushButton::clicked, this, &AyarlarPage::stopRequested);
    connect(ui.cmdAyarKaydet, &QPushButton::clicked, this, &AyarlarPage::saveRequested);
    // Toggled, not clicked: a screen reader ticks the box without a click.
    connect(ui.chkSureGosterimi, &QCheckBox::toggled, this, &AyarlarPage::countdownAtStartClicked);
    connect(ui.cmdSureGosterim, &QPushButton::clicked, this, &AyarlarPage::countdownRequested);
    connect(ui.ImgIsSirasiAc, &QToolButton::clicked, this, &AyarlarPage::showWorkListRequested);
    connect(ui.ImgIsSirasiKapat, &QToolButton::clicked, this, &AyarlarPage::hideWorkListRequested);
}

AyarlarPage::~AyarlarPage() = default;

// Wires one bell and its announcement. The handlers hold copies of both rows, that is of the
// widget pointers, so they do not depend on the arguments after the call.
void AyarlarPage::connectRow(const BellRow& bell, const BellRow& announcement)
{
    // The rules run on the user's clicks only; a load applies them itself.
    connect(bell.check, &QCheckBox::clicked, this,
        [this, bell, announcement] { onBellChecked(bell, announcement); });
    connect(announcement.check, &QCheckBox::clicked, this,
        [this, bell, announcement] { onAnnouncementChecked(bell, announcement); });
    for (const BellRow* row : { &bell, &announcement }) {
        QLineEdit* box = row->file;
        QPushButton* picker = row->picker;
        // Covers each way the text can change, a pick or a load. The setText() inside setPath() is
        // skipped when the text is already there, so this does not call itself without end.
        connect(box, &QLineEdit::textChanged, this,
            [box, picker](const QString& text) { setPath(box, picker, text); });
        QSlider* level = row->level;
        QComboBox* duration = row->duration;
        connect(row->play, &QPushButton::clicked, this, [this, level, duration, box] {
            Q_EMIT playRequested(level->value(), duration->currentText(), box->text());
        });
    }
    // Connected after the handler above and so run after it: setPath() puts the bare path in the
    // tooltip, and this then adds the reason why the bell will not ring. The other order would
    // lose the reason.
    connect(bell.file, &QLineEdit::textChanged, this, [this, bell] { showBellUsable(bell); });
    // A bell's picker remembers its folder; the announcement's starts there and remembers nothing.
    connect(bell.picker, &QPushButton::clicked, this, [this, bell] { pickInto(bell.file, bell.key, true); });
    connect(announcement.picker, &QPushButton::clicked, this,
        [this, announcement] { pickInto(announcement.file, announcement.key, false); });
}

// Keeps the rule that an announcement is not on without its bell: switching the bell off also
// unticks the announcement and disables both pickers. The files stay in their boxes, so switching
// on again brings them back.
void AyarlarPage::onBellChecked(const BellRow& bell, const BellRow& announcement)
{
    showBellUsable(bell);
    if (bell.check->isChecked()) {
        bell.picker->setEnabled(true);
        return;
    }
    bell.picker->setEnabled(false);
    announcement.check->setChecked(false);
    announcement.picker->setEnabled(false);
}

void AyarlarPage::onAnnouncementChecked(const BellRow& bell, const BellRow& announcement)
{
    // Switching an announcement off leaves its bell as it is.
    if (!announcement.check->isChecked()) {
        announcement.picker->setEnabled(false);
        return;
    }
    // An announcement follows its bell: the bell goes on with it.
    announcement.picker->setEnabled(true);
    bell.picker->setEnabled(true);
    // This emits no clicked, so onBellChecked() does not run; the bell's picker and its colour are
    // therefore set here by hand.
    bell.check->setChecked(true);
    showBellUsable(bell);
}

// Marks a bell that is switched on but has no file to play. A box with only spaces counts as
// empty, and a folder counts as not found. A bell that is switched off gets its normal colour,
// whatever its path. The disk is looked at only when this runs, so a file deleted later is noticed
// at the next change of the text or the tick.
void AyarlarPage::showBellUsable(const BellRow& bell)
{
    QLineEdit* box = bell.file;
    const QString path = box->text();
    QString why;
    if (bell.check->isChecked() && path.trimmed().isEmpty())
        why = QStringLiteral("Bu zil için ses dosyası seçilmemiş: zil çalmaz.");
    else if (bell.check->isChecked() && !QFileInfo(path).isFile())
        why = QStringLiteral("Seçilen ses dosyası bulunamadı: zil çalmaz.");
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, why.isEmpty() ? m_normalBase : kUnusableBase);
    box->setPalette(palette);
    // With a reason and a path the tooltip has both, the reason first; with no path it is the
    // reason alone, and with no reason the path alone.
    box->setToolTip(why.isEmpty() ? path : path.isEmpty() ? why : why + u'\n' + path);
    // A screen reader says why as well.
    box->setAccessibleDescription(why);
}

void AyarlarPage::pickInto(QLineEdit* box, const QString& key, bool remember)
{
    const QString path = m_picker.pick(this, key, remember);
    // Setting the text is enough, as the box's handlers refresh the rest. A cancelled choice keeps
    // the old file.
    if (!path.isEmpty())
        box->setText(path);
}

void AyarlarPage::setPath(QLineEdit* box, QPushButton* picker, const QString& path)
{
    // Setting a new text in a row's box comes back here through textChanged; the inner call finds
    // the text equal and goes straight on.
    if (box->text() != path)
        box->setText(path);
    box->setToolTip(path);
    // The end of the path is in view: the file name tells the bells apart.
    box->setCursorPosition(int(path.size()));
    picker->setText(path.isEmpty() ? kSec : kDegistir);
    picker->setToolTip(path);
}

void AyarlarPage::applyBoxRules()
{
    // Greyed, not cleared: the box keeps and saves its value.
    m_ui->chkZilCalma->setEnabled(m_ui->chkAradaCal->isChecked());
}

void AyarlarPage::showSettings(const BellSettings& s)
{
    Ui::AyarlarPage& ui = *m_ui;
    ui.chkAradaCal->setChecked(s.chkAradaCal);
    // Ticking by code does not emit clicked, so the rule has to be applied here.
    applyBoxRules();
    ui.chkDersteCal->setChecked(s.chkDersteCal);
    // Same order as m_rows, since both are read with one index below.
    const KindSettings kinds[] = { settingsOf(s, BellKind::Student), settingsOf(s, BellKind::Teacher),
        settingsOf(s, BellKind::Exit) };
    for (int i = 0; i < 3; ++i) {
        const auto& [bell, announcement] = m_rows[i];
        const KindSettings& k = kinds[i];
        bell.check->setChecked(k.enabled);
        setPath(bell.file, bell.picker, k.file);
        setIndex(bell.duration, k.duration);
        // Also repairs the tooltip: setPath() has just written the bare path over any reason that
        // showBellUsable() had put there.
        onBellChecked(bell, announcement);
        // Must follow onBellChecked(), which unticks the announcement of a bell that is off. The
        // saved value is then set again and wins: a bell saved as off with its announcement on
        // ends with both ticked, because onAnnouncementChecked() switches the bell on.
        announcement.check->setChecked(k.announce);
        setPath(announcement.file, announcement.picker, k.announceFile);
        setIndex(announcement.duration, k.announceDuration);
        onAnnouncementChecked(bell, announcement);
        showLevel(bell.level, k.level);
        showLevel(announcement.level, k.announceLevel);
    }
    ui.chkZilCalma->setChecked(s.chkZilCalma);
    setPath(ui.txtSimdi, ui.cmdSimdiPath, s.txtSimdi);
    showLevel(ui.SesDers, s.SesDers);
    showLevel(ui.SesAra, s.SesAra);
    showLevel(ui.SesIstiklal, s.SesIstiklal);
    // This choice is not part of the settings, so a load puts it back to the first item.
    ui.cmbIstiklalMarsi->setCurrentIndex(0);
}

// Works on a copy of the caller's settings and overwrites what the page has controls for;
// everything else comes back as it was passed in.
BellSettings AyarlarPage::settingsShown(BellSettings s) const
{
    const Ui::AyarlarPage& ui = *m_ui;
    s.chkAradaCal = ui.chkAradaCal->isChecked();
    s.chkDersteCal = ui.chkDersteCal->isChecked();
    s.chkZilCalma = ui.chkZilCalma->isChecked();
    struct Fields
    {
        bool* enabled;
        QString* file;
        int* level;
        int* duration;
    };
    // The pointers lead into the local copy s, so filling them through the loop fills the result.
    // The rows stand in the order of m_rows, with the bell first in each pair.
    const std::pair<Fields, Fields> fields[] = {
        { { &s.chkDersBasladi, &s.txtDersBasladi, &s.SesOgrn, &s.cmbOgrnCalSuresi },
            { &s.chkDersBasladiAnons, &s.txtDersBasladiAnons, &s.SesOgrnAnons, &s.cmbOgrnCalSuresiAnons } },
        { { &s.chkOgrtBasladi, &s.txtOgrtBasladi, &s.SesOgrt, &s.cmbOgretmenCalSuresi },
            { &s.chkOgrtBasladiAnons, &s.txtOgrtBasladiAnons, &s.SesOgrtBasladiAnons,
                &s.cmbOgretmenCalSuresiAnons } },
        { { &s.chkDersBitti, &s.txtDersBitti, &s.SesDersBitti, &s.cmbCikisCalSuresi },
            { &s.chkDersBittiAnons, &s.txtDersBittiAnons, &s.SesDersBittiAnons, &s.cmbCikisCalSuresiAnons } },
    };
    for (int i = 0; i < 3; ++i) {
        const std::pair<const BellRow*, const Fields*> pairs[]
            = { { &m_rows[i].first, &fields[i].first }, { &m_rows[i].second, &fields[i].second } };
        // The duration is stored as its position in the box, while playRequested carries its text,
        // so reordering the items would change what saved settings mean.
        for (const auto& [row, f] : pairs) {
            *f->enabled = row->check->isChecked();
            *f->file = row->file->text();
            *f->level = row->level->value();
            *f->duration = row->duration->currentIndex();
        }
    }
    s.txtSimdi = ui.txtSimdi->text();
    s.SesDers = ui.SesDers->value();
    s.SesAra = ui.SesAra->value();
    s.SesIstiklal = ui.SesIstiklal->value();
    return s;
}

void AyarlarPage::setWorkListShown(bool shown)
{
    // Just one of the two buttons is visible at a time, the one that leads to the other state.
    m_ui->ImgIsSirasiAc->setVisible(!shown);
    m_ui->ImgIsSirasiKapat->setVisible(shown);
}

void AyarlarPage::setAnthemCaption(const QString& caption)
{
    m_ui->cmdIstiklalMarsiCal->setText(caption);
}

void AyarlarPage::resetAnthemDelay()
{
    m_ui->cmbIstiklalMarsi->setCurrentIndex(0);
}

void AyarlarPage::setCountdownAtStart(bool checked)
{
    // The box reports toggled for changes by code too; unblocked, showing the stored value would
    // go out as if the user had changed it.
    const QSignalBlocker quiet(m_ui->chkSureGosterimi);
    m_ui->chkSureGosterimi->setChecked(checked);
}

} // namespace tanvolet
