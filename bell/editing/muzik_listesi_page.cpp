/*
 * Edits the break and lesson music lists, filling them from a folder browser or a file search. The
 * MusicList objects in m_lists hold the data and the list widgets are only views: an edit changes
 * the data, then edited rebuilds the widget and emits listsEdited. The tab shown decides which
 * list the buttons act on. Folder changes meet in setBrowserFolder, which aligns drive, tree and
 * file list and stores the place. File names arrive from the model in their own time and are
 * copied into the list by a timer.
 */
#include "bell/editing/muzik_listesi_page.h"

#include "bell/audio/audio_types.h"
#include "bell/editing/sound_file_picker.h"
#include "common/platform/file_search.h"
#include "common/platform/settings_store.h"
#include "ui_muzik_listesi_page.h"

#include <QDir>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QMovie>
#include <QPointer>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <numeric>

namespace tanvolet {

namespace {

const QString kApplication = QStringLiteral("Tanvolet");
const QString kSection = QStringLiteral("SesDosyasiYeri");
const QString kDriveKey = QStringLiteral("GenelSurucu");
const QString kFolderKey = QStringLiteral("GenelKlasor");
// These captions are also state: onStopSearch tells by the button's text whether a click stops the
// search or closes its panel.
const QString kStopCaption = QStringLiteral("Aramayı Durdur");
const QString kCloseCaption = QStringLiteral("Kapat");

// The same number picks the entry in m_lists, the tab and the radio button, so the three must keep
// one order.
int kindIndex(MusicKind kind)
{
    return kind == MusicKind::Break ? 0 : 1;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The slashes make whole folder names count: "/media/usb2" is not under "/media/usb", though its
// text starts that way. A folder counts as under itself.
bool isUnder(const QString& folder, const QString& root)
{
    return withSlash(folder).startsWith(withSlash(root));
}

} // namespace

MuzikListesiPage::MuzikListesiPage(SettingsStore& settings, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_ui(std::make_unique<Ui::MuzikListesiPage>())
    , m_search(std::make_unique<FileSearch>())
    , m_random(QRandomGenerator::securelySeeded())
{
    m_ui->setupUi(this);
    auto& ui = *m_ui;
    ui.FrameArama->hide();
    // The last box stands for the other types this machine plays, named in its tip; none, no box.
    const QStringList others = otherPlayableExtensions();
    ui.chkDosyaTuru_4->setToolTip(
        QStringLiteral("Diğer ses dosyaları (.%1)").arg(others.join(QStringLiteral(", ."))));
    ui.chkDosyaTuru_4->setVisible(!others.isEmpty());
    for (QCheckBox* box :
        { ui.chkDosyaTuru_0, ui.chkDosyaTuru_1, ui.chkDosyaTuru_2, ui.chkDosyaTuru_3, ui.chkDosyaTuru_4 }) {
        // Checked before the connection is made: toggled would call applyPattern, and m_files does
        // not exist yet.
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this] { applyPattern(); });
    }

    m_folders = new QFileSystemModel(this);
    m_folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    m_folders->setReadOnly(true);
    ui.Dir1->setModel(m_folders);
    // Leaves only the name column of the tree.
    for (int column = 1; column < m_folders->columnCount(); ++column)
        ui.Dir1->hideColumn(column);
    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    m_files->setReadOnly(true);
    // Files that do not match the pattern are left out, not shown greyed.
    m_files->setNameFilterDisables(false);
    // The model reads folders off the window's thread (a slow network mount never holds a bell up); the
    // list shows its files by name.
    m_refillFiles = new QTimer(this);
    // One shot with no delay: a burst of model signals restarts the same timer, and the list is
    // refilled once when the event loop comes round.
    m_refillFiles->setSingleShot(true);
    m_refillFiles->setInterval(0);
    connect(m_refillFiles, &QTimer::timeout, this, [this] { refillFiles(); });
    for (auto signal : { &QFileSystemModel::rowsInserted, &QFileSystemModel::rowsRemoved })
        connect(m_files, signal, m_refillFiles, qOverload<>(&QTimer::start));
    connect(m_files, &QFileSystemModel::modelReset, m_refillFiles, qOverload<>(&QTimer::start));
    connect(m_files, &QFileSystemModel::layoutChanged, m_refillFiles, qOverload<>(&QTimer::start));
    connect(m_files, &QFileSystemModel::directoryLoaded, m_refillFiles, qOverload<>(&QTimer::start));
    applyPattern();

    ui.Drive1->refresh();
    // activated comes only from the user's choice, not from setCurrentIndex.
    connect(ui.Drive1, &QComboBox::activated, this, [this](int index) { onDriveChosen(index); });
    connect(ui.Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this,
        [this](const QModelIndex& current) {
            if (current.isValid())
                setBrowserFolder(m_folders->filePath(current));
        });
    connect(ui.File1, &QListView::clicked, this,
        [this](const QModelIndex& index) { m_ui->File1->setToolTip(m_files->fileName(index)); });

    // toggled also fires for the button being released, which must not switch the list.
    connect(ui.cmdMuzikTeneffusDersListe_0, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showKind(MusicKind::Break);
    });
    connect(ui.cmdMuzikTeneffusDersListe_1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            showKind(MusicKind::Lesson);
    });
    connect(ui.SSTabTeneffusDers, &QTabWidget::currentChanged, this,
        [this](int index) { showKind(index == 0 ? MusicKind::Break : MusicKind::Lesson); });
    for (MusicKind kind : { MusicKind::Break, MusicKind::Lesson }) {
        QListWidget* widget = listWidget(kind);
        widget->installEventFilter(this);
        connect(widget, &QListWidget::itemClicked, widget,
            [widget](QListWidgetItem* item) { widget->setToolTip(item->text()); });
        // The row serves as the song's index, since fillList adds the entries in the order of the
        // MusicList.
        connect(widget, &QListWidget::itemDoubleClicked, this,
            [this, widget, kind](QListWidgetItem* item) { Q_EMIT nextSongChosen(kind, widget->row(item)); });
    }

    connect(ui.cmdEkleDers, &QPushButton::clicked, this, [this] { onAdd(); });
    connect(ui.cmdCikarDers, &QPushButton::clicked, this, [this] { onRemove(); });
    connect(ui.cmdYukariAsagi_0, &QPushButton::clicked, this, [this] { onMove(true); });
    connect(ui.cmdYukariAsagi_1, &QPushButton::clicked, this, [this] { onMove(false); });
    connect(ui.cmdHarmanla, &QPushButton::clicked, this, [this] { onShuffle(); });
    connect(ui.cmdListeKaydet, &QPushButton::clicked, this, &MuzikListesiPage::saveRequested);
    connect(ui.cmdGSimdiCal, &QPushButton::clicked, this, [this] {
        const QString file = browserFile();
        if (!file.isEmpty())
            Q_EMIT playRequested(m_ui->SesGSimdi->value(), QString(), file);
    });
    // showLists also moves this slider; m_loading keeps that from being reported as the user's
    // change.
    connect(ui.SesGSimdi, &QSlider::valueChanged, this, [this](int level) {
        if (!m_loading)
            Q_EMIT levelMoved(LevelSlider::SesGSimdi, browserFile(), level);
    });

    connect(ui.cmdAra, &QPushButton::clicked, this, [this] { onSearch(); });
    connect(ui.cmdAramaIptal, &QPushButton::clicked, this, [this] { onStopSearch(); });
    connect(ui.cmdAramadanEkle, &QPushButton::clicked, this, [this] { onAddFromSearch(); });
    connect(ui.lstBulunanlar, &QListWidget::itemClicked, this,
        [this](QListWidgetItem* item) { m_ui->lstBulunanlar->setToolTip(item->text()); });
    connect(m_search.get(), &FileSearch::found, this, &MuzikListesiPage::onSearchFound);
    // Counts the rows shown and not the signal's own number, so the text under the list agrees
    // with what it holds.
    connect(m_search.get(), &FileSearch::finished, this,
        [this](qsizetype, bool) { onSearchFinished(m_ui->lstBulunanlar->count()); });
}

MuzikListesiPage::~MuzikListesiPage() = default;

QListWidget* MuzikListesiPage::listWidget(MusicKind kind) const
{
    return kind == MusicKind::Break ? m_ui->ListeMuzikAra : m_ui->ListeMuzikDers;
}

MusicList& MuzikListesiPage::list(MusicKind kind)
{
    return m_lists[static_cast<size_t>(kindIndex(kind))];
}

const MusicList& MuzikListesiPage::listShown(MusicKind kind) const
{
    return m_lists[static_cast<size_t>(kindIndex(kind))];
}

// Fills the widgets directly and not through edited, so that loading is not announced by
// listsEdited.
void MuzikListesiPage::showLists(const MusicList& breakList, const MusicList& lessonList, int playNowLevel)
{
    m_loading = true;
    list(MusicKind::Break) = breakList;
    list(MusicKind::Lesson) = lessonList;
    fillList(MusicKind::Break);
    fillList(MusicKind::Lesson);
    m_ui->SesGSimdi->setValue(playNowLevel);
    m_loading = false;
}

int MuzikListesiPage::playNowLevel() const
{
    return m_ui->SesGSimdi->value();
}

MusicKind MuzikListesiPage::shownKind() const
{
    return m_ui->SSTabTeneffusDers->currentIndex() == 0 ? MusicKind::Break : MusicKind::Lesson;
}

// Tab and radio button each call this when they change. The repeated call sets values that already
// hold, which raises no further signal, so the exchange ends.
void MuzikListesiPage::showKind(MusicKind kind)
{
    const int index = kindIndex(kind);
    m_ui->SSTabTeneffusDers->setCurrentIndex(index);
    (index == 0 ? m_ui->cmdMuzikTeneffusDersListe_0 : m_ui->cmdMuzikTeneffusDersListe_1)->setChecked(true);
}

void MuzikListesiPage::fillList(MusicKind kind)
{
    QListWidget* widget = listWidget(kind);
    // Clearing loses the selection; callers that keep it take it before and put it back with
    // select.
    widget->clear();
    const MusicList& entries = list(kind);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // value gives an empty name when there are fewer names than paths.
        auto* item = new QListWidgetItem(entries.names.value(i), widget);
        item->setData(Qt::UserRole, entries.paths[i]);
    }
}

// One flag per row, in row order, the form in which removeSelected and moveSelected take it.
QList<bool> MuzikListesiPage::selection(MusicKind kind) const
{
    const QListWidget* widget = listWidget(kind);
    QList<bool> selected;
    for (int row = 0; row < widget->count(); ++row)
        selected.append(widget->item(row)->isSelected());
    return selected;
}

// Works on the rebuilt widget and stops at the shorter of rows and flags. The first selected row
// becomes the current one, which onRemove needs for a repeated removal.
void MuzikListesiPage::select(MusicKind kind, const QList<bool>& selected)
{
    QListWidget* widget = listWidget(kind);
    int current = -1;
    for (int row = 0; row < widget->count() && row < selected.size(); ++row) {
        widget->item(row)->setSelected(selected[row]);
        if (selected[row] && current < 0)
            current = row;
    }
    if (current >= 0) {
        // NoUpdate moves only the current row; a plain setCurrentRow could replace the selection
        // just made.
        widget->setCurrentRow(current, QItemSelectionModel::NoUpdate);
        widget->scrollToItem(widget->item(current));
    }
}

void MuzikListesiPage::edited(MusicKind kind)
{
    fillList(kind);
    Q_EMIT listsEdited();
}

// The values follow the order of the boxes on the form, which must match the fields of TypeBoxes.
TypeBoxes MuzikListesiPage::typeBoxes() const
{
    return { m_ui->chkDosyaTuru_0->isChecked(), m_ui->chkDosyaTuru_1->isChecked(),
        m_ui->chkDosyaTuru_2->isChecked(), m_ui->chkDosyaTuru_3->isChecked(),
        m_ui->chkDosyaTuru_4->isChecked() };
}

QString MuzikListesiPage::pattern() const
{
    return browserPattern(typeBoxes());
}

void MuzikListesiPage::applyPattern()
{
    m_files->setNameFilters(patternFilters(pattern()));
}

// Returns before a stored folder has been checked: asking for a folder on a dead network mount can
// block for long, so a thread does it. Without a stored folder the default is shown at once.
void MuzikListesiPage::restoreBrowser()
{
    const QString stored = m_settings.value(kApplication, kSection, kFolderKey, QString());
    if (stored.isEmpty()) {
        setBrowserFolder(defaultSoundFolder());
        return;
    }
    // Copied into the thread's lambda, so the thread does not reach into the page for it.
    const auto check
        = m_folderCheck ? m_folderCheck : [](const QString& folder) { return QFileInfo(folder).isDir(); };
    // The answer comes through a relay that outlives the page if it must; it is read on the page's thread.
    const std::shared_ptr<QObject> relay(new QObject, [](QObject* r) { r->deleteLater(); });
    // Becomes null when the page is destroyed. It is read only in the queued call, on the page's
    // own thread, so the page cannot vanish between test and use.
    QPointer<MuzikListesiPage> page(this);
    QThread* thread = QThread::create([relay, page, stored, check] {
        const bool folder = check(stored);
        QMetaObject::invokeMethod(
            relay.get(),
            [relay, page, stored, folder] {
                // A folder the user went to meanwhile stays.
                if (page && !page->m_browsed)
                    page->setBrowserFolder(folder ? stored : defaultSoundFolder());
            },
            Qt::QueuedConnection);
    });
    // Nobody waits for the thread; it deletes itself after its run, and closing the page is not
    // held up by a slow check.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

QString MuzikListesiPage::browserFolder() const
{
    return m_files->rootPath();
}

void MuzikListesiPage::setBrowserFolder(const QString& folder)
{
    // Also tells a pending restoreBrowser that a folder has been set and its answer comes too
    // late.
    m_browsed = true;
    // One spelling for each folder, so the comparisons below hold: "/music//a/.." becomes
    // "/music".
    const QString path = QDir::cleanPath(folder);
    const QList<BrowserDrive>& drives = m_ui->Drive1->drives();
    // The drive that holds the folder: the one with the longest root above it.
    int drive = -1;
    // With the roots "/" and "/media/usb", the folder "/media/usb/songs" lies under both; the
    // second wins with 10 characters against 1.
    for (int i = 0; i < drives.size(); ++i) {
        if (isUnder(path, drives[i].root) && (drive < 0 || drives[i].root.size() > drives[drive].root.size()))
            drive = i;
    }
    if (drive >= 0 && m_ui->Drive1->currentIndex() != drive) {
        const QSignalBlocker quiet(m_ui->Drive1);
        m_ui->Drive1->setCurrentIndex(drive);
        m_folders->setRootPath(drives[drive].root);
        m_ui->Dir1->setRootIndex(m_folders->index(drives[drive].root));
    }
    // The folder already shown is not read again.
    if (m_files->rootPath() != path)
        showFolder(path);
    const QModelIndex index = m_folders->index(path);
    if (index.isValid() && m_ui->Dir1->currentIndex() != index) {
        // Without this, currentChanged would call setBrowserFolder again from within itself.
        const QSignalBlocker quiet(m_ui->Dir1->selectionModel());
        m_ui->Dir1->setCurrentIndex(index);
        m_ui->Dir1->scrollTo(index);
    }
    // A folder under no known drive leaves the stored drive as it was. restoreBrowser reads only
    // the folder and finds the drive from it.
    if (drive >= 0)
        m_settings.setValue(kApplication, kSection, kDriveKey, drives[drive].root);
    m_settings.setValue(kApplication, kSection, kFolderKey, path);
}

void MuzikListesiPage::onDriveChosen(int index)
{
    const QList<BrowserDrive>& drives = m_ui->Drive1->drives();
    if (index < 0 || index >= drives.size())
        return;
    const QString root = drives[index].root;
    // The tree is moved here because the drive box already stands at the new index, so
    // setBrowserFolder sees no change of drive and skips that step.
    m_folders->setRootPath(root);
    m_ui->Dir1->setRootIndex(m_folders->index(root));
    setBrowserFolder(root);
}

void MuzikListesiPage::showFolder(const QString& folder)
{
    m_files->setRootPath(folder);
    const QModelIndex root = m_files->index(folder);
    if (m_files->canFetchMore(root))
        m_files->fetchMore(root);
    // Started by hand as well, for a folder whose rows the model already knows and for which it
    // may send no signal.
    m_refillFiles->start();
}

void MuzikListesiPage::refillFiles()
{
    // An invalid root gives no names, and the list is emptied.
    const QModelIndex root = m_files->index(m_files->rootPath());
    QStringList names;
    for (int row = 0; root.isValid() && row < m_files->rowCount(root); ++row)
        names.append(m_files->fileName(m_files->index(row, 0, root)));
    // Case is ignored first; names that differ only in case are then ordered exactly, "Song.mp3"
    // before "song.mp3", so the same files always give the same order.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    QListWidget* list = m_ui->File1;
    QStringList shown;
    for (int row = 0; row < list->count(); ++row)
        shown.append(list->item(row)->text());
    // The usual end of a needless refill: the list is not rebuilt, and its scroll position stays.
    if (shown == names)
        return;
    // The selection and the current file stay where they are.
    QStringList selected;
    for (const QListWidgetItem* item : list->selectedItems())
        selected.append(item->text());
    const QString current = list->currentItem() ? list->currentItem()->text() : QString();
    const QSignalBlocker quiet(list);
    list->clear();
    list->addItems(names);
    for (int row = 0; row < list->count(); ++row) {
        QListWidgetItem* item = list->item(row);
        if (item->text() == current)
            list->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        item->setSelected(selected.contains(item->text()));
    }
}

// The current file, which need not be selected; onAdd goes by the selection instead.
QString MuzikListesiPage::browserFile() const
{
    const QListWidgetItem* current = m_ui->File1->currentItem();
    return current ? QDir(browserFolder()).filePath(current->text()) : QString();
}

void MuzikListesiPage::onAdd()
{
    QStringList paths;
    const QDir folder(browserFolder());
    for (int row = 0; row < m_ui->File1->count(); ++row) {
        if (m_ui->File1->item(row)->isSelected())
            paths.append(folder.filePath(m_ui->File1->item(row)->text()));
    }
    if (paths.isEmpty())
        return;
    appendFiles(list(shownKind()), paths);
    edited(shownKind());
}

void MuzikListesiPage::onRemove()
{
    const MusicKind kind = shownKind();
    QListWidget* widget = listWidget(kind);
    if (widget->count() == 0 || !widget->currentItem())
        return;
    // Taken before edited rebuilds the widget. The same variable goes to removeSelected and then
    // to select.
    QList<bool> selected = selection(kind);
    // When nothing was removed, the list is not rebuilt and no edit is announced.
    if (removeSelected(list(kind), selected, m_isPlaying) == 0)
        return;
    edited(kind);
    select(kind, selected);
}

void MuzikListesiPage::onMove(bool up)
{
    const MusicKind kind = shownKind();
    QList<bool> selected = selection(kind);
    if (!selected.contains(true))
        return;
    moveSelected(list(kind), selected, up);
    edited(kind);
    select(kind, selected);
}

// The selection is not put back: its flags name rows, and after mixing these hold other songs.
void MuzikListesiPage::onShuffle()
{
    const MusicKind kind = shownKind();
    if (list(kind).size() == 0)
        return;
    shuffle(list(kind), m_random);
    edited(kind);
}

void MuzikListesiPage::setAnimationFile(const QString& path)
{
    // The first path given stays for the life of the page; without one, searches run with no
    // animation.
    if (m_movie || path.isEmpty())
        return;
    m_movie = new QMovie(path, "gif", this);
    m_ui->Animation1->setMovie(m_movie);
}

bool MuzikListesiPage::searchRunning() const
{
    return m_search->running();
}

QStringList MuzikListesiPage::searchResults() const
{
    QStringList results;
    for (int row = 0; row < m_ui->lstBulunanlar->count(); ++row)
        results.append(m_ui->lstBulunanlar->item(row)->text());
    return results;
}

void MuzikListesiPage::onSearch()
{
    const QString folder = browserFolder();
    if (folder.isEmpty())
        return;
    const TypeBoxes boxes = typeBoxes();
    const QList<QStringList> kinds = searchKinds(boxes);
    // One counter per kind, back at zero; onSearchFound finds its rows by them, so they must be
    // reset together with the list.
    m_foundPerKind = QList<int>(kinds.size(), 0);
    m_ui->lstBulunanlar->clear();
    m_ui->lstBulunanlar->setToolTip(QString());
    m_ui->lblAramaBaslik->setText(searchCaption(folder, boxes));
    m_ui->lblBulunanKayitSayisi->setText(QStringLiteral("Aranıyor, Lütfen Bekleyiniz"));
    m_ui->cmdAramaIptal->setText(kStopCaption);
    if (m_movie)
        m_movie->start();
    m_ui->Animation1->setVisible(m_movie != nullptr);
    m_ui->fraGezgin->hide();
    m_ui->FrameArama->show();
    // With no type ticked no search is started and no finished signal would come, so the end is
    // reported here; else the panel would go on asking to wait.
    if (kinds.isEmpty()) {
        onSearchFinished(0);
        return;
    }
    m_search->start(folder, kinds);
}

void MuzikListesiPage::onSearchFound(int kind, const QStringList& paths)
{
    if (kind < 0 || kind >= m_foundPerKind.size())
        return;
    // Results stand grouped by kind, in box order, while the walk goes on.
    const int row = std::accumulate(m_foundPerKind.cbegin(), m_foundPerKind.cbegin() + kind + 1, 0);
    // The sum includes the kind's own count: with 3, 2 and 0 found, new files of kind 1 go in at
    // row 5, after its earlier ones and before kind 2.
    m_ui->lstBulunanlar->insertItems(row, paths);
    m_foundPerKind[kind] += static_cast<int>(paths.size());
}

void MuzikListesiPage::onSearchFinished(qsizetype count)
{
    if (m_movie)
        m_movie->stop();
    m_ui->Animation1->hide();
    // From now on the button's next click closes the panel.
    m_ui->cmdAramaIptal->setText(kCloseCaption);
    m_ui->lblBulunanKayitSayisi->setText(QString::number(count) + QStringLiteral(" kayıt bulundu"));
    Q_EMIT searchFinished(count);
}

// One button with two steps. While searching, a click cancels and leaves the results in view for
// adding; once the caption says "Kapat", by that click or by the search's end, a click brings the
// browser back.
void MuzikListesiPage::onStopSearch()
{
    m_search->cancel();
    if (m_ui->cmdAramaIptal->text() != kCloseCaption) {
        m_ui->cmdAramaIptal->setText(kCloseCaption);
        return;
    }
    m_ui->FrameArama->hide();
    m_ui->fraGezgin->show();
    m_ui->cmdAramaIptal->setText(kStopCaption);
}

void MuzikListesiPage::onAddFromSearch()
{
    QStringList paths;
    for (int row = 0; row < m_ui->lstBulunanlar->count(); ++row) {
        // The entries are already full paths, so no folder is put before them as in onAdd.
        if (m_ui->lstBulunanlar->item(row)->isSelected())
            paths.append(m_ui->lstBulunanlar->item(row)->text());
    }
    if (paths.isEmpty())
        return;
    appendFiles(list(shownKind()), paths);
    edited(shownKind());
}

bool MuzikListesiPage::eventFilter(QObject* watched, QEvent* event)
{
    // Delete acts on release and works like the remove button, on the list of the tab shown.
    if (event->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete
        && (watched == m_ui->ListeMuzikAra || watched == m_ui->ListeMuzikDers)) {
        onRemove();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tanvolet
