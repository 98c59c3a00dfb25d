/*
 * Edits a list of programs kept in a file. The constructor fills the list widget and lstPath from
 * that file, adding and removing change both, and saving writes them back as pairs. Row i of the
 * widget and entry i of lstPath belong to the same program, so no change may touch just one of
 * them. The window closes itself when it loses activation; its dialogs therefore run through
 * inDialog, whose counter holds back that close and the one asked for by unload.
 */
#include "bell/windows/frm_kapatilacak_programlar.h"

#include "bell/windows/appearance.h"
#include "bell/windows/platform_dialogs.h"
#include "bell/windows/twips.h"
#include "common/platform/event_log.h"
#include "common/platform/message_service.h"
#include "ui_frm_kapatilacak_programlar.h"

#include <QEvent>
#include <QFileInfo>
#include <algorithm>

namespace tanvolet {

namespace {

// Programs have no extension here: every file is offered, and the user picks the program.
const QString kProgramFilter = QStringLiteral("Program Dosyaları (*)");
const QString kProgramFolder = QStringLiteral("/usr/bin");

} // namespace

frmKapatilacakProgramlar::frmKapatilacakProgramlar(
    QString listFile, PlatformDialogs& dialogs, MessageService& messages, EventLog& log, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_listFile(std::move(listFile))
    , m_dialogs(dialogs)
    , m_messages(messages)
    , m_log(log)
    , m_ui(std::make_unique<Ui::frmKapatilacakProgramlar>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("frmKapatilacakProgramlar"));
    // Closing also deletes the window, so unsaved entries go with it and a new window reads the
    // file afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    Appearance::mark(this, Appearance::Role::Page);
    for (const ListedProgram& program : readProgramList(m_listFile, m_log)) {
        m_ui->lstGorunen->addItem(program.name);
        lstPath.append(program.path);
    }
    connect(m_ui->cmdEkle, &QPushButton::clicked, this, &frmKapatilacakProgramlar::onEkle);
    connect(m_ui->cmdSil, &QPushButton::clicked, this, &frmKapatilacakProgramlar::onSil);
    connect(m_ui->cmdKaydet, &QPushButton::clicked, this, &frmKapatilacakProgramlar::onKaydet);
    connect(m_ui->cmdKapat, &QPushButton::clicked, this, &frmKapatilacakProgramlar::close);
    resize(sizeHint().expandedTo(QSize(tw(4455), tw(4350))));
}

frmKapatilacakProgramlar::~frmKapatilacakProgramlar() = default;

QList<ListedProgram> frmKapatilacakProgramlar::programsShown() const
{
    QList<ListedProgram> programs;
    // Both halves of an entry are joined by row number; value() gives an empty path instead of
    // failing if a row had none.
    for (int i = 0; i < m_ui->lstGorunen->count(); ++i)
        programs.append({ m_ui->lstGorunen->item(i)->text(), lstPath.value(i) });
    return programs;
}

void frmKapatilacakProgramlar::unload()
{
    // Closing at once could delete the window from the dialog's own event loop, while inDialog and
    // its caller have yet to return into it. The flag leaves the close to inDialog.
    if (m_dialogsOpen > 0)
        m_unloadWhenBack = true;
    else
        close();
}

void frmKapatilacakProgramlar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A click outside closes the window, as "Kapat" does; its own dialogs take the focus only for a while.
    if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() && m_dialogsOpen == 0)
        close();
}

bool frmKapatilacakProgramlar::inDialog(const std::function<void()>& dialog)
{
    // Raised before the dialog opens, since the dialog's taking of the focus already triggers
    // changeEvent.
    ++m_dialogsOpen;
    dialog();
    --m_dialogsOpen;
    if (m_unloadWhenBack && m_dialogsOpen == 0) {
        close();
        return false;
    }
    // The focus comes back here, so that a click outside still closes the window.
    raise();
    activateWindow();
    return true;
}

void frmKapatilacakProgramlar::onEkle()
{
    QString path;
    // A path picked while the window was being unloaded is dropped.
    if (!inDialog([&] {
            path = m_dialogs.openFile(
                this, QStringLiteral("Program Dosyasını Gösterin"), kProgramFolder, kProgramFilter);
        }))
        return;
    // An empty path means that no file was picked.
    if (path.isEmpty())
        return;
    // The row shows just the file name, for /usr/bin/vlc "vlc"; the full path goes to lstPath at
    // the same position.
    m_ui->lstGorunen->addItem(QFileInfo(path).fileName());
    lstPath.append(path);
}

void frmKapatilacakProgramlar::onSil()
{
    // From the bottom, so that a removal leaves the places still to look at where they are.
    for (int i = m_ui->lstGorunen->count() - 1; i >= 0; --i) {
        if (!m_ui->lstGorunen->item(i)->isSelected())
            continue;
        // takeItem hands the item over to the caller, so it is deleted here. With rows 1 and 2
        // selected, 2 goes first and 1 is still row 1 in both lists.
        delete m_ui->lstGorunen->takeItem(i);
        lstPath.removeAt(i);
    }
}

void frmKapatilacakProgramlar::onKaydet()
{
    const bool saved = writeProgramList(m_listFile, programsShown());
    raise();
    activateWindow();
    if (saved) {
        m_log.write(QStringLiteral("program-closer list saved: %1 entries").arg(m_ui->lstGorunen->count()));
        // The result needs no check: nothing touches the window after the message.
        inDialog([this] {
            m_messages.Mesaj(QStringLiteral("Kapatılacak program ayarları kaydedilmiştir"), 64,
                QStringLiteral("Kayıt Başarılı"));
        });
        return;
    }
    // The entries stay in the window after a failed write, so the user can save again.
    m_log.write(QStringLiteral("program-closer list not saved: %1").arg(m_listFile));
    inDialog([this] {
        m_messages.Mesaj(QStringLiteral("Kapatılacak program ayarları kaydedilemedi.\n%1").arg(m_listFile),
            16, QStringLiteral("Hata"));
    });
}

} // namespace tanvolet
