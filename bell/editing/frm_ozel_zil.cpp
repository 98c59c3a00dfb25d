/*
 * Edits the special bell of one timetable cell, translating between its stored tag text and the
 * controls. openFor remembers the cell and fills the controls from the tag; tagShown reads them
 * back, and Kaydet emits the result with the remembered row and kind. Playing, saving and
 * resetting are only requested by signals, and saved brings the answer to a save. Rows and kinds
 * are not carried by that answer, so it has to arrive before the window is pointed at another
 * cell.
 */
#include "bell/editing/frm_ozel_zil.h"

#include "bell/editing/sound_file_picker.h"
#include "bell/windows/appearance.h"
#include "common/platform/event_log.h"
#include "common/platform/message_service.h"
#include "ui_frm_ozel_zil.h"

#include <QCloseEvent>
#include <QSignalBlocker>

namespace tanvolet {

namespace {

// The picker button's caption while its path box is empty; the next one is for a box that holds a
// path.
const QString kSec = QStringLiteral("Seç");
const QString kDegistir = QStringLiteral("Değiştir");
// Both pickers pass this one key; only the remember flag tells them apart.
const QString kPickerKey = QStringLiteral("OzelZil");
// The fields of a tag are separated by "|": a file name with it would not read back.
const char* const kBarInName = "Seçtiğiniz ses dosyasının adı | karakteri içermemelidir!";
const char* const kAreYouSure = "Devam etmek istediğinizden emin misiniz?";
constexpr int kQuestionStyle = 292; // yes/no, "no" by default
constexpr int kWarningStyle = 48;

struct KindTexts
{
    const char* caption; // after "n"
    const char* heading; // after the time, " saatindeki " and "n"
};

// Builds on the row number: row 3 of the students gives the title "3. Öğrenci Zili". Exit is
// returned after the switch, so each path returns a value without a default label that would hide
// a newly added kind from compiler warnings.
KindTexts textsOf(BellCell kind)
{
    switch (kind) {
    case BellCell::Student:
        return { ". Öğrenci Zili", ". Öğrenci Zilini Ayarlıyorsunuz" };
    case BellCell::Teacher:
        return { ". Öğretmen Zili", ". Öğretmen Zilini Ayarlıyorsunuz" };
    case BellCell::Exit:
        break;
    }
    return { ". Çıkış Zili", ". Çıkış Zilini Ayarlıyorsunuz" };
}

// The text has two lines: what the reset cancels, then the request to confirm.
QString question(frmOzelZil::Reset scope)
{
    const char* first = nullptr;
    switch (scope) {
    case frmOzelZil::Reset::Day:
        first = "Bu işlem bugüne ait tüm özel zil ayarlarını iptal edecektir.";
        break;
    case frmOzelZil::Reset::Weekdays:
        first = "Bu işlem hafta içi tüm günlerdeki özel zil ayarlarını iptal edecektir.";
        break;
    case frmOzelZil::Reset::Weekend:
        first = "Bu işlem hafta sonu tüm günlerdeki özel zil ayarlarını iptal edecektir.";
        break;
    }
    return QString::fromUtf8(first) + u'\n' + QString::fromUtf8(kAreYouSure);
}

// English wording for the log; the user sees the Turkish question instead.
const char* scopeName(frmOzelZil::Reset scope)
{
    switch (scope) {
    case frmOzelZil::Reset::Day:
        return "the day shown";
    case frmOzelZil::Reset::Weekdays:
        return "the weekdays";
    case frmOzelZil::Reset::Weekend:
        break;
    }
    return "the weekend";
}

// A stored choice outside its list shows the list's first entry, the whole file.
void showIndex(QComboBox* box, int index)
{
    // With 5 entries, 4 is shown as stored, while 5 and -1 both fall back to 0.
    box->setCurrentIndex(index >= 1 && index < box->count() ? index : 0);
}

// The level of both sliders in a window that shows no special bell.
constexpr int kFreshLevel = 7;

// Showing a stored tag is no move of the user's: the sound playing keeps its volume.
void showLevel(QSlider* slider, int level)
{
    // Holds back valueChanged, which the constructor ties to levelMoved for the special bell's
    // slider. The handle still moves.
    const QSignalBlocker quiet(slider);
    slider->setValue(level);
}

} // namespace

frmOzelZil::frmOzelZil(SoundFilePicker& picker, MessageService& messages, EventLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_picker(picker)
    , m_messages(messages)
    , m_log(log)
    , m_ui(std::make_unique<Ui::frmOzelZil>())
{
    m_ui->setupUi(this);
    Ui::frmOzelZil& ui = *m_ui;
    Appearance::mark(this, Appearance::Role::Page);
    Appearance::mark(ui.FrameOzelZil, Appearance::Role::Page);
    Appearance::mark(ui.FrameAnons, Appearance::Role::Page);
    Appearance::mark(ui.lblOzelZilAciklama, Appearance::Role::Group);
    // A label paints no background by itself; without this the Group colour would not fill it.
    ui.lblOzelZilAciklama->setAutoFillBackground(true);

    // The rules between the boxes run on the user's clicks; showing a tag sets the boxes as stored.
    connect(ui.chkOzelZil, &QCheckBox::clicked, this, &frmOzelZil::onOzelZilClicked);
    connect(ui.chkAnons, &QCheckBox::clicked, this, &frmOzelZil::onAnonsClicked);

    // The controls of one sound, so that the bell and the announcement get the same wiring from
    // one loop.
    struct Sound
    {
        QLineEdit* box;
        QPushButton* picker;
        QPushButton* play;
        QPushButton* stop;
        QSlider* level;
        QComboBox* duration;
        bool remember;
    };
    // The announcement's picker starts in the special bell's folder and remembers nothing.
    const Sound sounds[] = {
        { ui.txtOzelZil, ui.cmdOzelZilDegistir, ui.cmdOzelZilCal, ui.cmdDurdurMediaPlayer, ui.SesOzelZil,
            ui.cmbOzelCalSuresi, true },
        { ui.txtAnons, ui.cmdSecAnons, ui.cmdCalAnons, ui.cmdDurdurAnons, ui.SesAnons, ui.cmbAnons, false },
    };
    for (const Sound& sound : sounds) {
        // The lambdas copy the struct because the array ends with the constructor. textChanged
        // also comes when code sets or clears the box, so caption, tips and buttons follow openFor
        // and the picker alike.
        connect(sound.box, &QLineEdit::textChanged, this, [this, sound](const QString& path) {
            showPath(sound.box, path);
            sound.picker->setText(path.isEmpty() ? kSec : kDegistir);
            sound.picker->setToolTip(path);
            sound.play->setEnabled(!path.isEmpty());
            sound.stop->setEnabled(!path.isEmpty());
        });
        connect(sound.picker, &QPushButton::clicked, this,
            [this, sound] { pickInto(sound.box, sound.remember); });
        // Level, duration and path are read at the click, so unsaved changes are heard. The
        // duration goes out as the entry's text, whereas the tag keeps its index.
        connect(sound.play, &QPushButton::clicked, this, [this, sound] {
            Q_EMIT playRequested(sound.level->value(), sound.duration->currentText(), sound.box->text());
        });
        connect(sound.stop, &QPushButton::clicked, this, &frmOzelZil::stopRequested);
    }
    // Only this slider is followed while a sound plays; the announcement's level is read when its
    // play button is clicked.
    connect(ui.SesOzelZil, &QSlider::valueChanged, this, &frmOzelZil::levelMoved);

    connect(ui.cmdKaydet, &QPushButton::clicked, this, &frmOzelZil::onKaydet);
    // Goes through closeEvent, which asks for the stop.
    connect(ui.cmdKapat, &QPushButton::clicked, this, &QWidget::close);
    connect(ui.cmdBugunSifirla, &QPushButton::clicked, this, [this] { onReset(Reset::Day); });
    connect(ui.cmdHaftaIciOzelZilHepsiniSifirla, &QPushButton::clicked, this,
        [this] { onReset(Reset::Weekdays); });
    connect(ui.cmdHaftaSonuOzelZilHepsiniSifirla, &QPushButton::clicked, this,
        [this] { onReset(Reset::Weekend); });
}

frmOzelZil::~frmOzelZil() = default;

void frmOzelZil::openFor(int row, BellCell kind, const QString& time, const QString& tag)
{
    // Row and kind are set before showTag, which names them in the log when a tag does not read.
    m_row = row;
    m_kind = kind;
    showTag(tag);
    // showTag does not touch the path boxes when there is no readable tag, so the last cell's
    // files would remain. A readable but disabled tag loses its paths here too, while its levels
    // and durations stay shown.
    if (!m_ui->chkOzelZil->isChecked()) {
        m_ui->txtOzelZil->clear();
        m_ui->txtAnons->clear();
    }
    const KindTexts texts = textsOf(kind);
    const QString number = QString::number(row);
    setWindowTitle(number + QString::fromUtf8(texts.caption));
    m_ui->lblOzelZilBaslik->setText(
        time + QStringLiteral(" saatindeki ") + number + QString::fromUtf8(texts.heading));
    show();
    raise();
    activateWindow();
}

void frmOzelZil::showTag(const QString& text)
{
    Ui::frmOzelZil& ui = *m_ui;
    // An empty text is the ordinary case of a cell without a special bell and is not logged; only
    // a text that fails to parse is.
    const std::optional<SpecialBellTag> tag = SpecialBellTag::parse(text);
    if (!tag) {
        if (!text.isEmpty())
            m_log.write(QStringLiteral("special bell of row %1 (%2): tag '%3' does not read; shown as none")
                            .arg(m_row)
                            .arg(specialBellColumn(m_kind), text));
        // The bell the window showed last is not this cell's: cleared, Kaydet cannot hand it on (its levels
        // neither: they start where a fresh window starts).
        ui.chkOzelZil->setChecked(false);
        ui.chkAnons->setChecked(false);
        showLevel(ui.SesOzelZil, kFreshLevel);
        showLevel(ui.SesAnons, kFreshLevel);
        ui.cmbOzelCalSuresi->setCurrentIndex(0);
        ui.cmbAnons->setCurrentIndex(0);
        return;
    }
    ui.chkOzelZil->setChecked(tag->enabled);
    ui.txtOzelZil->setText(tag->file);
    showLevel(ui.SesOzelZil, tag->level);
    showIndex(ui.cmbOzelCalSuresi, tag->duration);
    ui.chkAnons->setChecked(tag->announce);
    ui.txtAnons->setText(tag->announceFile);
    showLevel(ui.SesAnons, tag->announceLevel);
    showIndex(ui.cmbAnons, tag->announceDuration);
}

// The reverse of showTag. The values stand in the order of the tag's fields, so a change to that
// struct must be followed here. A duration outside its list was shown as entry 0 and is read back
// as 0.
SpecialBellTag frmOzelZil::tagShown() const
{
    const Ui::frmOzelZil& ui = *m_ui;
    return { ui.chkOzelZil->isChecked(), ui.txtOzelZil->text(), ui.SesOzelZil->value(),
        ui.cmbOzelCalSuresi->currentIndex(), ui.chkAnons->isChecked(), ui.txtAnons->text(),
        ui.SesAnons->value(), ui.cmbAnons->currentIndex() };
}

void frmOzelZil::showPath(QLineEdit* box, const QString& path)
{
    box->setToolTip(path);
    // The end of the path is in view: the file name tells the sounds apart.
    box->setCursorPosition(int(path.size()));
}

void frmOzelZil::pickInto(QLineEdit* box, bool remember)
{
    const QString path = m_picker.pick(this, kPickerKey, remember);
    // Without a path the box keeps the one it had, as it does after the refusal below.
    if (path.isEmpty())
        return;
    if (path.contains(u'|')) {
        m_messages.Mesaj(QString::fromUtf8(kBarInName), kWarningStyle, QStringLiteral("Uyarı"));
        return;
    }
    // Raises textChanged, which updates the caption, the tips and the two play buttons.
    box->setText(path);
}

// clicked is not emitted by setChecked, so this handler and the next can set each other's box
// without calling each other.
void frmOzelZil::onOzelZilClicked()
{
    if (!m_ui->chkOzelZil->isChecked())
        m_ui->chkAnons->setChecked(false);
}

void frmOzelZil::onAnonsClicked()
{
    // An announcement follows its bell: the bell becomes special with it.
    if (m_ui->chkAnons->isChecked())
        m_ui->chkOzelZil->setChecked(true);
}

void frmOzelZil::onKaydet()
{
    // A sound being tried is stopped before the save is asked for.
    Q_EMIT stopRequested();
    const SpecialBellTag tag = tagShown();
    Q_EMIT saveRequested(m_row, m_kind, tag.text(), tag.enabled);
}

// Only logs. The cell named is the one the window holds at this moment.
void frmOzelZil::saved(bool ok)
{
    m_log.write(
        QStringLiteral("special bell of row %1 (%2) %3")
            .arg(m_row)
            .arg(specialBellColumn(m_kind), ok ? QStringLiteral("saved") : QStringLiteral("not saved")));
}

// Clears nothing itself: it asks, logs either answer, and emits only on yes. The log line comes
// first, so it precedes what the receivers of the signal may write.
void frmOzelZil::onReset(Reset scope)
{
    const bool yes = m_messages.Mesaj(question(scope), kQuestionStyle, QStringLiteral("ONAY")) == MesajEvet;
    m_log.write(QStringLiteral("reset of the special bells of %1 %2")
                    .arg(QString::fromLatin1(scopeName(scope)),
                        yes ? QStringLiteral("confirmed") : QStringLiteral("declined")));
    if (yes)
        Q_EMIT resetRequested(scope);
}

void frmOzelZil::dismiss()
{
    // close runs closeEvent before it returns, so the flag covers this one closing and the user's
    // next one asks for the stop again.
    m_dismissing = true;
    close();
    m_dismissing = false;
}

void frmOzelZil::closeEvent(QCloseEvent* event)
{
    // Whatever the window tried goes quiet with it when the user closes it.
    if (!m_dismissing)
        Q_EMIT stopRequested();
    QWidget::closeEvent(event);
}

} // namespace tanvolet
