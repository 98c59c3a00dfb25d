/*
 * Fills a tree list and a combo box from one copy of the profile rows and turns button presses
 * into database operations. Choosing an entry runs through selectInCombo, which sets the name box
 * and then the enabled state of the controls. Each operation checks its input first, passes its
 * result through stored, and only after a success updates the page itself or emits a signal. The
 * editing state is read from the shared ScheduleState, so it changes here only when the owner of
 * that state changes it and calls showProfiles again.
 */
#include "bell/editing/ozel_gunler_page.h"

#include "bell/engine/schedule_state.h"
#include "bell/store/database.h"
#include "bell/store/profile_operations.h"
#include "common/platform/event_log.h"
#include "common/platform/message_service.h"
#include "ui_ozel_gunler_page.h"

#include <QHeaderView>
#include <QSignalBlocker>

namespace tanvolet {

namespace {

constexpr int kWarning = 48;
constexpr int kStop = 16;
constexpr int kYesNoQuestionNoDefault = 4 + 32 + 256;

const QString kTitle = QStringLiteral("UYARI");
const QString kNamePrompt = QStringLiteral("Yeni Düzenin Adını Giriniz:");
const QString kNameUsed = QStringLiteral("Bu düzen adı daha önce kullanılmış, lütfen farklı bir ad giriniz!");
const QString kStartEditing = QStringLiteral("Düzeni Ayarlamaya Başla");
const QString kFinishEditing = QStringLiteral("Düzen Ayarını Bitir");

// The end date is not looked at: a row whose start differs from kNoRangeStart counts as dated
// whatever its end says.
bool hasRange(const ProfileRow& row)
{
    // Only the start date tells an undated profile.
    return row.DUZENBASLANGIC != QLatin1String(kNoRangeStart);
}

} // namespace

OzelGunlerPage::OzelGunlerPage(
    Database& db, MessageService& messages, EventLog& log, const ScheduleState& state, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
    , m_messages(messages)
    , m_log(log)
    , m_state(state)
    , m_ui(std::make_unique<Ui::OzelGunlerPage>())
{
    // The widgets exist only after setupUi, so it comes before the connections. No profile is
    // listed until showProfiles runs, so updateControls at the end leaves just the new-profile
    // button usable outside editing.
    m_ui->setupUi(this);
    // Names and dates are never cut; the room left goes to the last column.
    m_ui->LVDuzenler->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    connect(m_ui->cmbDuzenler, &QComboBox::currentIndexChanged, this, [this] { onCmbDuzenlerClick(); });
    // Needed beside currentItemChanged: after another profile was chosen in the combo box, a click
    // on the entry that is still current changes no current item. A click on a new entry runs the
    // handler twice, the second time with the same values.
    connect(m_ui->LVDuzenler, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item) { onLVDuzenlerItemClick(item); });
    // A keyboard user moves through the list without clicking.
    connect(m_ui->LVDuzenler, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* item) { onLVDuzenlerItemClick(item); });
    // toggled also fires when code sets the box, so the pickers follow showRange. The next
    // connection uses clicked, which only the user causes; with toggled there, a range being
    // loaded could be replaced by today.
    connect(m_ui->chkDuzenTarihAktif, &QCheckBox::toggled, this,
        [this](bool checked) { onChkDuzenTarihAktifClick(checked); });
    // Ticked by the user on a profile without a range: today to today, not the stored "no range" years.
    connect(m_ui->chkDuzenTarihAktif, &QCheckBox::clicked, this, [this](bool checked) {
        // Both pickers must hold the "no range" dates. A range the user has picked therefore
        // survives unticking and ticking the box again.
        const bool noRangeShown
            = m_ui->DTDuzenBaslangic->date() == parseStoredDate(QString::fromLatin1(kNoRangeStart))
            && m_ui->DTDuzenBitis->date() == parseStoredDate(QString::fromLatin1(kNoRangeEnd));
        // m_today is invalid until the first showProfiles.
        if (checked && noRangeShown && m_today.isValid()) {
            m_ui->DTDuzenBaslangic->setDate(m_today);
            m_ui->DTDuzenBitis->setDate(m_today);
        }
    });
    connect(m_ui->cmdDuzenYeni, &QPushButton::clicked, this, [this] { onCmdDuzenYeni(); });
    connect(m_ui->cmdDuzeniFarkliKaydet, &QPushButton::clicked, this, [this] { onCmdDuzeniFarkliKaydet(); });
    connect(m_ui->cmdDuzeniSil, &QPushButton::clicked, this, [this] { onCmdDuzeniSil(); });
    connect(m_ui->cmdDuzenVarsayilan, &QPushButton::clicked, this, [this] { onCmdDuzenVarsayilan(); });
    connect(m_ui->cmdDuzenAyariBasla, &QPushButton::clicked, this, [this] { onCmdDuzenAyariBasla(); });
    updateControls();
}

OzelGunlerPage::~OzelGunlerPage() = default;

void OzelGunlerPage::showProfiles(const QDate& today)
{
    m_today = today;
    // A refill during an edit already shown (a reload at the day change) keeps what the user has typed.
    const bool keepEdits = editing() && !m_shownEditing.isEmpty() && m_shownEditing == m_state.DuzenAyarlanan;
    // Read before the refill, because selectInCombo below overwrites the name box with the stored
    // name.
    const QString typedName = m_ui->txtDuzenAdi->text();

    // The page works on this copy: creating and deleting a profile change it at once, while the
    // shared state stays as it is until its owner reloads.
    m_profiles = m_state.profiles;
    {
        // Clearing and refilling would otherwise run the selection handlers on half-filled lists
        // and change the name box on the way.
        const QSignalBlocker comboQuiet(m_ui->cmbDuzenler);
        const QSignalBlocker listQuiet(m_ui->LVDuzenler);
        m_ui->cmbDuzenler->clear();
        m_ui->LVDuzenler->clear();
        for (const ProfileRow& row : std::as_const(m_profiles)) {
            m_ui->cmbDuzenler->addItem(row.DUZEN);
            addEntry(row, row.DUZEN == m_state.DuzenSimdiki);
        }
    }

    // Example: "A" is being edited and "A2" has been typed. selectInCombo puts "A" in the name
    // box, then the kept text puts "A2" back. The pickers are not touched on that path, so typed
    // dates stay too.
    if (editing()) {
        selectInCombo(m_state.DuzenAyarlanan);
        if (keepEdits) {
            m_ui->txtDuzenAdi->setText(typedName);
        } else if (const std::optional<ProfileRow> row = entryOf(m_state.DuzenAyarlanan)) {
            showRange(*row);
        }
        // Set after the first fill of an edit, so that fill shows the stored range and later ones
        // for the same profile keep the input.
        m_shownEditing = m_state.DuzenAyarlanan;
    } else {
        m_ui->DTDuzenBaslangic->setDate(today);
        m_ui->DTDuzenBitis->setDate(today);
        // A date box left checked by an earlier edit would refuse the next "Geçerli Yap".
        m_ui->chkDuzenTarihAktif->setChecked(false);
        // The first listed profile is selected, not the one in force, and its range is not shown
        // in the date box. With no profiles the empty name leaves nothing selected.
        selectInCombo(m_profiles.isEmpty() ? QString() : m_profiles.first().DUZEN);
        m_shownEditing.clear();
    }
    updateControls();
}

bool OzelGunlerPage::editing() const
{
    return m_state.DuzenAyarModu;
}

void OzelGunlerPage::addEntry(const ProfileRow& row, bool bold)
{
    // Given the tree as its parent, the item is appended at the end and owned by the tree. Column
    // 0 must stay the name: the click handler and the deletion find entries by it.
    auto* item = new QTreeWidgetItem(
        m_ui->LVDuzenler, QStringList { row.DUZEN, row.DUZENBASLANGIC, row.DUZENBITIS, row.ANADUZEN });
    if (bold) {
        for (int column = 0; column < item->columnCount(); ++column) {
            QFont font = item->font(column);
            font.setBold(true);
            item->setFont(column, font);
        }
    }
}

// Compares names exactly, case included, and returns a copy that stays valid when m_profiles
// changes afterwards.
std::optional<ProfileRow> OzelGunlerPage::entryOf(const QString& name) const
{
    for (const ProfileRow& row : m_profiles) {
        if (row.DUZEN == name)
            return row;
    }
    return std::nullopt;
}

void OzelGunlerPage::selectInCombo(const QString& name)
{
    // findText gives -1 for a name that is not listed, and setting index -1 clears the selection.
    const int index
        = name.isEmpty() ? -1 : m_ui->cmbDuzenler->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    {
        // The signal would not fire when the index stays the same, so it is blocked and the
        // handler called directly: the handler runs exactly once either way.
        const QSignalBlocker quiet(m_ui->cmbDuzenler);
        m_ui->cmbDuzenler->setCurrentIndex(index);
    }
    onCmbDuzenlerClick();
}

void OzelGunlerPage::showRange(const ProfileRow& row)
{
    // An undated profile shows both "no range" constants, not its stored end. The constructor
    // compares the pickers with this same pair to offer today when the box is ticked.
    const bool dated = hasRange(row);
    m_ui->chkDuzenTarihAktif->setChecked(dated);
    m_ui->DTDuzenBaslangic->setDate(
        parseStoredDate(dated ? row.DUZENBASLANGIC : QString::fromLatin1(kNoRangeStart)));
    m_ui->DTDuzenBitis->setDate(parseStoredDate(dated ? row.DUZENBITIS : QString::fromLatin1(kNoRangeEnd)));
}

void OzelGunlerPage::updateControls()
{
    const bool edit = editing();
    const bool selected = m_ui->cmbDuzenler->currentIndex() >= 0;
    m_ui->cmdDuzenYeni->setEnabled(!edit);
    m_ui->cmdDuzeniFarkliKaydet->setEnabled(!edit && selected);
    m_ui->cmdDuzeniSil->setEnabled(!edit && selected);
    m_ui->cmdDuzenVarsayilan->setEnabled(!edit && selected);
    // Stays usable during an edit even with nothing selected, or the edit could not be finished.
    m_ui->cmdDuzenAyariBasla->setEnabled(edit || selected);
    m_ui->LVDuzenler->setEnabled(!edit);
    m_ui->cmbDuzenler->setEnabled(!edit);
    m_ui->fraDuzenTarih->setEnabled(edit);
    m_ui->txtDuzenAdi->setEnabled(edit);
    const QString caption = edit ? kFinishEditing : kStartEditing;
    m_ui->cmdDuzenAyariBasla->setText(caption);
    m_ui->cmdDuzenAyariBasla->setAccessibleName(caption);
    // Called directly because toggled fires only on a change, and the pickers must match the box
    // here in any case.
    onChkDuzenTarihAktifClick(m_ui->chkDuzenTarihAktif->isChecked());
}

void OzelGunlerPage::onCmbDuzenlerClick()
{
    const int index = m_ui->cmbDuzenler->currentIndex();
    // Outside editing the name box mirrors the combo box, which is what lets onCmdDuzeniSil take
    // its name from there.
    m_ui->txtDuzenAdi->setText(index >= 0 ? m_ui->cmbDuzenler->currentText() : QString());
    updateControls();
}

void OzelGunlerPage::onLVDuzenlerItemClick(QTreeWidgetItem* item)
{
    // currentItemChanged passes null when no item is current any more.
    if (!item)
        return;
    if (const std::optional<ProfileRow> row = entryOf(item->text(0))) {
        // The range is shown only on this path; choosing in the combo box changes the name box but
        // leaves the date box and pickers alone.
        selectInCombo(row->DUZEN);
        showRange(*row);
    }
}

void OzelGunlerPage::onChkDuzenTarihAktifClick(bool checked)
{
    m_ui->DTDuzenBaslangic->setEnabled(checked);
    m_ui->DTDuzenBitis->setEnabled(checked);
}

std::optional<QString> OzelGunlerPage::askNewName(const QString& title)
{
    // Cancelling and an empty answer both end the loop without a name; a name in use brings the
    // warning and a fresh, empty prompt.
    for (;;) {
        const std::optional<QString> answer = m_messages.InputBox(kNamePrompt, title, QString());
        if (!answer || answer->isEmpty())
            return std::nullopt;
        if (!isProfileNameUsed(m_profiles, *answer))
            return answer;
        m_messages.Mesaj(kNameUsed, kWarning, kTitle);
    }
}

bool OzelGunlerPage::stored(const ProfileResult& result, const QString& done, const QString& failure)
{
    if (result) {
        m_log.write(done);
        return true;
    }
    // done is worded as a success, so here it only names the operation that failed. Both values go
    // into a single arg call, so a "%2" inside a profile name is not taken for a placeholder.
    m_log.write(QStringLiteral("profile operation failed (%1): %2").arg(done, result.error));
    m_messages.Mesaj(failure, kStop, kTitle);
    return false;
}

void OzelGunlerPage::onCmdDuzenYeni()
{
    const std::optional<QString> name = askNewName(QStringLiteral("Yeni Düzen"));
    if (!name)
        return;
    // Asked for only once a name is given, so a cancelled prompt never calls the function. Without
    // a function set, the profile is created with an empty DeliveredBells.
    const DeliveredBells bells = m_deliveredBells ? m_deliveredBells() : DeliveredBells {};
    if (!stored(createProfile(m_db, *name, bells), QStringLiteral("profile created: %1").arg(*name),
            QStringLiteral("Düzen kaydedilemedi.")))
        return;
    // The new profile is listed at once; the window is not reloaded, as it is never in force yet.
    const ProfileRow row { *name, QString::fromLatin1(kNoRangeStart), QString::fromLatin1(kNoRangeEnd),
        QString::fromLatin1(kNotMainMark) };
    // The copy, the tree and the combo box all get the row at the end, which keeps them in the
    // same order. The combo box needs it before selectInCombo can find it.
    m_profiles.append(row);
    addEntry(row, false);
    m_ui->cmbDuzenler->addItem(row.DUZEN);
    selectInCombo(row.DUZEN);
}

void OzelGunlerPage::onCmdDuzeniFarkliKaydet()
{
    const QString source = m_ui->cmbDuzenler->currentText();
    if (source.isEmpty())
        return;
    const std::optional<QString> name = askNewName(source + QStringLiteral(" Düzenini Kopyala"));
    if (!name)
        return;
    // The copy is not added to the lists here; it appears with the refill that follows the signal.
    if (stored(copyProfile(m_db, source, *name),
            QStringLiteral("profile copied: %1 to %2").arg(source, *name),
            QStringLiteral("Düzen kopyalanamadı.")))
        Q_EMIT reloadRequested();
}

void OzelGunlerPage::onCmdDuzeniSil()
{
    const QString name = m_ui->txtDuzenAdi->text();
    if (name.isEmpty())
        return;
    const std::optional<ProfileRow> row = entryOf(name);
    // The main profile is refused before the question is asked; another one has to be made main
    // first.
    if (row && row->ANADUZEN == QString::fromUtf8(kMainMark)) {
        m_messages.Mesaj(
            QStringLiteral("Geçerli düzeni silemezsiniz. Silmek için farklı bir düzeni geçerli yapınız"),
            kStop, kTitle);
        return;
    }
    // Any answer other than MesajEvet leaves the profile in place.
    if (m_messages.Mesaj(name + QStringLiteral(" Düzenini Silmek İstediğinizden Emin Misiniz?"),
            kYesNoQuestionNoDefault, kTitle)
        != MesajEvet)
        return;
    if (!stored(deleteProfile(m_db, name), QStringLiteral("profile deleted: %1").arg(name),
            QStringLiteral("Düzen silinemedi.")))
        return;
    m_profiles.removeIf([&](const ProfileRow& r) { return r.DUZEN == name; });
    {
        const QSignalBlocker comboQuiet(m_ui->cmbDuzenler);
        const QSignalBlocker listQuiet(m_ui->LVDuzenler);
        m_ui->cmbDuzenler->removeItem(
            m_ui->cmbDuzenler->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        // Deleting an item takes it out of the tree. The blocked signals keep the handler from
        // selecting a neighbour while the lists are still being changed.
        for (QTreeWidgetItem* item :
            m_ui->LVDuzenler->findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive))
            delete item;
    }
    // Comes before the signal: a refill run directly by the signal makes its own selection, which
    // this call would clear if it came later.
    selectInCombo(QString());
    Q_EMIT reloadRequested();
}

void OzelGunlerPage::onCmdDuzenVarsayilan()
{
    const QString name = m_ui->cmbDuzenler->currentText();
    if (name.isEmpty())
        return;
    // The box shows the range of the entry last clicked; a profile chosen in the combo box may have one too.
    const std::optional<ProfileRow> row = entryOf(name);
    // After a refill the box is unticked while the first profile is selected, so a dated one is
    // caught there only by its row.
    if (m_ui->chkDuzenTarihAktif->isChecked() || (row && hasRange(*row))) {
        m_messages.Mesaj(
            QStringLiteral("Lütfen geçerli düzeni tarih aralığı olmayan düzenlerden seçiniz"), kStop, kTitle);
        return;
    }
    if (stored(makeMainProfile(m_db, name), QStringLiteral("main profile: %1").arg(name),
            QStringLiteral("Düzen geçerli yapılamadı.")))
        Q_EMIT reloadRequested();
}

void OzelGunlerPage::onCmdDuzenAyariBasla()
{
    // One button starts and finishes; the editing state decides which.
    if (editing()) {
        finishEditing();
        return;
    }
    const QString name = m_ui->cmbDuzenler->currentText();
    if (name.isEmpty())
        return;
    m_log.write(QStringLiteral("profile editing started: %1").arg(name));
    // Nothing is switched here. m_shownEditing is still empty from the last fill outside editing,
    // so the next showProfiles loads the profile's stored range.
    Q_EMIT editingStarted(name);
}

void OzelGunlerPage::warnAtNameBox(const QString& text)
{
    m_messages.Mesaj(text, kWarning, kTitle);
    // With the whole text selected, the next key typed replaces the refused name.
    m_ui->txtDuzenAdi->setFocus();
    m_ui->txtDuzenAdi->selectAll();
}

void OzelGunlerPage::finishEditing()
{
    // The name box may already hold a new name, so the profile being edited is known only from the
    // state.
    const QString oldName = m_state.DuzenAyarlanan;
    const QString newName = m_ui->txtDuzenAdi->text();
    const bool dated = m_ui->chkDuzenTarihAktif->isChecked();
    if (newName.isEmpty()) {
        warnAtNameBox(QStringLiteral("Düzen için lütfen bir ad belirleyiniz"));
        return;
    }
    const std::optional<ProfileRow> row = entryOf(oldName);
    // Together with the check in onCmdDuzenVarsayilan this keeps the main profile without a range,
    // from both sides.
    if (row && row->ANADUZEN == QString::fromUtf8(kMainMark) && dated) {
        m_messages.Mesaj(QStringLiteral("Geçerli düzene tarih atayamazsınız"), kStop, kTitle);
        return;
    }
    // An unchanged name is itself in m_profiles and would count as used, so only a changed one is
    // checked.
    if (newName != oldName && isProfileNameUsed(m_profiles, newName)) {
        warnAtNameBox(kNameUsed);
        return;
    }
    // With the box unticked the picker dates are ignored and the profile is stored without a
    // range.
    const std::optional<ProfileRange> range = dated
        ? std::optional<ProfileRange>(
            ProfileRange { m_ui->DTDuzenBaslangic->date(), m_ui->DTDuzenBitis->date() })
        : std::nullopt;
    const QString done = range
        ? QStringLiteral("profile edited: %1 as %2 from %3 to %4")
              .arg(oldName, newName, range->first.toString(Qt::ISODate), range->second.toString(Qt::ISODate))
        : QStringLiteral("profile edited: %1 as %2 without dates").arg(oldName, newName);
    // After a failure no signal is sent, so the page stays in editing with the input still there
    // for another try.
    if (stored(
            finishProfileEdit(m_db, oldName, newName, range), done, QStringLiteral("Düzen kaydedilemedi.")))
        Q_EMIT editingFinished();
}

} // namespace tanvolet
