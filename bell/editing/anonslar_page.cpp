/*
 * Moves dated announcements between a tree list and the controls that make one entry. The list
 * itself is the store: rows come in through showAnnouncements(), are added or deleted by the
 * buttons, and go out as text through announcementsShown(). Choosing an entry copies it into the
 * controls, and adding always makes a new entry from them. The file box decides what can be done,
 * so every change of it by code goes through setFile(), which also brings the buttons into line.
 */
#include "bell/editing/anonslar_page.h"

#include "bell/audio/embedded_resources.h"
#include "bell/editing/sound_file_picker.h"
#include "bell/engine/announcement_edits.h"
#include "common/platform/clock.h"
#include "common/platform/message_service.h"
#include "ui_anonslar_page.h"

#include <QDir>
#include <QHeaderView>
#include <QSignalBlocker>
#include <QTimer>

namespace tanvolet {

namespace {

const QString kSec = QStringLiteral("Seç");
const QString kDegistir = QStringLiteral("Değiştir");
const QString kPickerTitle = QStringLiteral("Anons Dosyanızı Seçiniz");
const QString kPickerKey = QStringLiteral("Anonslar");
const QString kDeleteQuestion = QStringLiteral("Bu anonsu silmek istediğinizden emin misiniz?");
constexpr int kYesNoQuestion = 4 + 32;
const QString kTimeFormat = QStringLiteral("HH:mm");
const QString kUnreadableTimeText
    = QStringLiteral("Anonsun saati okunamadı. Lütfen saati 16:26 ya da 1626 biçiminde yazınız.");

// The order must match the one in which addEntry() lists a row's texts, since announcementsShown()
// and the click handler read the columns by these numbers.
enum Column { Tarih, Saat, Surec, Seviye, SesDosyasi };

} // namespace

AnonslarPage::AnonslarPage(SoundFilePicker& picker, MessageService& messages, const Clock& clock,
    const QString& programFolder, QWidget* parent)
    : QWidget(parent)
    , m_picker(picker)
    , m_messages(messages)
    , m_clock(clock)
    , m_defaultFolder(QDir(programFolder).filePath(QString::fromUtf8(kBellFolderName)) + u'/')
    , m_ui(std::make_unique<Ui::AnonslarPage>())
{
    m_ui->setupUi(this);
    Ui::AnonslarPage& ui = *m_ui;
    ui.ListViewAnons->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    const QDateTime now = m_clock.now();
    ui.TarihAnons->setDate(now.date());
    ui.SaatAnons->setText(now.time().toString(kTimeFormat));
    ui.SaatAnons->installEventFilter(this);
    // Nothing is connected yet, so the buttons get their state for an empty file from setFile()
    // itself and not from the box's signal.
    setFile(QString());

    connect(ui.txtAnons, &QComboBox::currentTextChanged, this, &AnonslarPage::onFileChanged);
    connect(ui.SesAnons, &QSlider::valueChanged, this,
        [this](int value) { Q_EMIT levelMoved(LevelSlider::SesAnons, file(), value); });
    connect(ui.ListViewAnons, &QTreeWidget::itemClicked, this, &AnonslarPage::onListViewAnonsItemClick);
    // A keyboard user moves through the list without clicking.
    connect(ui.ListViewAnons, &QTreeWidget::itemSelectionChanged, this, [this] {
        // A mouse click on an entry not yet selected arrives here and through itemClicked as well.
        // The handler only copies the entry into the controls, so running it twice changes
        // nothing. An emptied selection is ignored, and the controls keep what they show.
        const QList<QTreeWidgetItem*> selected = m_ui->ListViewAnons->selectedItems();
        if (selected.size() == 1)
            onListViewAnonsItemClick(selected.first());
    });
    connect(ui.cmdAnons, &QPushButton::clicked, this, &AnonslarPage::onCmdAnons);
    connect(ui.cmdAnonsEkle, &QPushButton::clicked, this, &AnonslarPage::onCmdAnonsEkle);
    connect(ui.cmdAnonsSil, &QPushButton::clicked, this, &AnonslarPage::onCmdAnonsSil);
    connect(ui.cmdAnonsCal, &QPushButton::clicked, this,
        [this] { Q_EMIT playRequested(m_ui->SesAnons->value(), QString(), file()); });
    connect(ui.cmdDurdurMediaPlayer, &QPushButton::clicked, this, &AnonslarPage::stopRequested);
    connect(ui.cmdAnonslariKaydet, &QPushButton::clicked, this, &AnonslarPage::saveRequested);
    connect(ui.cmdMikrofonlaAnonsKaydet, &QPushButton::clicked, this, &AnonslarPage::recordRequested);
}

AnonslarPage::~AnonslarPage() = default;

void AnonslarPage::showAnnouncements(const QList<AnnouncementRow>& rows, bool enabled)
{
    {
        // Rebuilding can change the selection; blocked, it copies no entry into the controls and
        // does not enable the delete button.
        const QSignalBlocker quiet(m_ui->ListViewAnons);
        m_ui->ListViewAnons->clear();
        for (const AnnouncementRow& row : rows)
            addEntry(row);
    }
    m_ui->chkAnons->setChecked(enabled);
    m_ui->cmdAnonsSil->setEnabled(false);
    // The file box is not touched by a load, so the buttons are worked out again from the text it
    // still holds.
    onFileChanged(file());
}

QList<AnnouncementRow> AnonslarPage::announcementsShown() const
{
    QList<AnnouncementRow> rows;
    const QTreeWidget* list = m_ui->ListViewAnons;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        // The texts go back as shown and nothing is parsed, so an entry whose time or level does
        // not read comes back unchanged.
        const QTreeWidgetItem* item = list->topLevelItem(i);
        rows.append({ item->text(Tarih), item->text(Saat), item->text(Surec), item->text(Seviye),
            item->text(SesDosyasi) });
    }
    return rows;
}

bool AnonslarPage::enabledShown() const
{
    return m_ui->chkAnons->isChecked();
}

void AnonslarPage::setAnnouncementFile(const QString& path)
{
    setFile(path);
}

QString AnonslarPage::announcementFolder() const
{
    // Uses the same key and default folder as onCmdAnons(), so both mean the same folder.
    return m_picker.folderFor(kPickerKey, m_defaultFolder);
}

void AnonslarPage::onCmdAnons()
{
    const QString path = m_picker.pick(this, kPickerTitle, kPickerKey, m_defaultFolder);
    if (!path.isEmpty())
        setFile(path);
}

bool AnonslarPage::eventFilter(QObject* watched, QEvent* event)
{
    // The time box is typed over whole, as a grid cell is: a click that left the cursor after the colon
    // would have the hour typed into the minutes.
    if (watched == m_ui->SaatAnons && event->type() == QEvent::FocusIn) {
        QLineEdit* box = m_ui->SaatAnons;
        // The selection waits for the event loop, because the mouse press that brought the focus
        // goes on to place the cursor and would undo a selection made now. With box as the
        // context, the call is dropped if the box is gone by then.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

void AnonslarPage::onCmdAnonsEkle()
{
    if (file().isEmpty())
        return;
    // Typed as the grid takes times ("1626" fills "16:26"); a time that does not read is refused, never
    // replaced by another one.
    const QTime time = QTime::fromString(m_ui->SaatAnons->displayText(), kTimeFormat);
    // "16:26" reads; "25:10" does not, and the entry is neither added nor are the other controls
    // changed.
    if (!time.isValid()) {
        m_messages.Mesaj(kUnreadableTimeText, 48, QStringLiteral("UYARI"));
        m_ui->SaatAnons->setFocus();
        m_ui->SaatAnons->selectAll();
        return;
    }
    const std::optional<AnnouncementRow> row = buildAnnouncement(
        m_ui->cmbAnonsSurec->currentText(), m_ui->TarihAnons->date(), time, m_ui->SesAnons->value(), file());
    // When no row can be built from the controls, the list and the file stay as they are.
    if (!row)
        return;
    {
        const QSignalBlocker quiet(m_ui->ListViewAnons);
        addEntry(*row);
    }
    // An empty file makes the next press of the button return at its first check, so a double
    // press does not add the entry twice. The date, time, kind and level stay for the next entry.
    setFile(QString());
    Q_EMIT listEdited();
}

void AnonslarPage::onCmdAnonsSil()
{
    if (m_messages.Mesaj(kDeleteQuestion, kYesNoQuestion, QString()) != MesajEvet)
        return;
    QTreeWidget* list = m_ui->ListViewAnons;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (!selected.isEmpty()) {
        {
            // The entry next to the deleted one is not chosen by the user: nothing is shown from it.
            const QSignalBlocker quiet(list);
            // Destroying the item also takes it out of the list.
            delete selected.first();
            list->clearSelection();
        }
        setFile(QString());
        const QDateTime now = m_clock.now();
        m_ui->TarihAnons->setDate(now.date());
        m_ui->SaatAnons->setText(now.time().toString(kTimeFormat));
        Q_EMIT listEdited();
    }
    // Reached after a yes even when nothing was selected. A no returns earlier and leaves the
    // button enabled for the entry still chosen.
    m_ui->cmdAnonsSil->setEnabled(false);
}

void AnonslarPage::onListViewAnonsItemClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    Ui::AnonslarPage& ui = *m_ui;
    const QTime time = QTime::fromString(item->text(Saat), kTimeFormat);
    // A time or a kind that the controls cannot show leaves the control as it was, while the rest
    // of the entry is still copied.
    if (time.isValid())
        ui.SaatAnons->setText(time.toString(kTimeFormat));
    const int kind = ui.cmbAnonsSurec->findText(item->text(Surec));
    if (kind >= 0)
        ui.cmbAnonsSurec->setCurrentIndex(kind);
    {
        // Showing an entry's level is no move of the user's: the sound playing keeps its volume.
        const QSignalBlocker quiet(ui.SesAnons);
        // A text that is no number gives 0, and the slider keeps the value within its own range.
        ui.SesAnons->setValue(item->text(Seviye).toInt());
    }
    setFile(item->text(SesDosyasi));
    ui.cmdAnonsSil->setEnabled(true);
}

void AnonslarPage::onFileChanged(const QString& text)
{
    const bool hasFile = !text.isEmpty();
    m_ui->cmdAnons->setText(hasFile ? kDegistir : kSec);
    m_ui->cmdAnons->setToolTip(text);
    m_ui->txtAnons->setToolTip(text);
    m_ui->cmdAnonsCal->setEnabled(hasFile);
    m_ui->cmdDurdurMediaPlayer->setEnabled(hasFile);
}

void AnonslarPage::setFile(const QString& path)
{
    QComboBox* box = m_ui->txtAnons;
    // A path that is not among the box's items gives -1, which selects no item; the path is then
    // shown as typed text only.
    const int command = path.isEmpty() ? -1 : box->findText(path);
    box->setCurrentIndex(command);
    box->setEditText(path);
    // Called directly because the box emits nothing when its text is already the same, as with the
    // empty path in the constructor.
    onFileChanged(path);
}

QString AnonslarPage::file() const
{
    return m_ui->txtAnons->currentText();
}

void AnonslarPage::addEntry(const AnnouncementRow& row)
{
    // The list as parent appends the entry at the end and owns it from then on.
    auto* item = new QTreeWidgetItem(
        m_ui->ListViewAnons, { row.TARIH, row.SAAT, row.SUREC, row.SEVIYE, row.SES_DOSYASI });
    item->setToolTip(SesDosyasi, row.SES_DOSYASI);
}

} // namespace tanvolet
