/*
 * Puts an update run on screen through two Qt widgets that move as a pair: the main window, which
 * implements UpdateView, and a frameless step list kept at its right edge. attach() has to succeed
 * before showPair(), since it loads the run, fills the labels and wires the update button. From
 * then on clicks go to the run, and the run reports back through the view's overrides. The exit
 * button only emits exitRequested; closing is left to whoever listens.
 */
#include "updater/update_windows.h"

#include "ui_frm_action.h"
#include "ui_frm_versiyon_yenileme.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>

namespace tanvolet {

namespace {

// Window sizes are given in twips; 15 twips make a pixel at 96 dots per inch.
constexpr int tw(int twips)
{
    // Whole-number division drops the remainder: 3300 gives 220 pixels, 7400 gives 493.
    return twips / 15;
}

} // namespace

frmaction::frmaction(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::frmaction>())
{
    m_ui->setupUi(this);
    // Without this attribute a QWidget subclass does not paint the background its style sheet asks
    // for.
    setAttribute(Qt::WA_StyledBackground);
    setFixedSize(tw(3300), tw(6465));
    setAccessibleName(QStringLiteral("İşlem Listesi"));
}

// Defined here, where Ui::frmaction is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
frmaction::~frmaction() = default;

void frmaction::add(const QStringList& lines)
{
    for (const QString& line : lines)
        m_ui->lst->addItem(line);
    m_ui->lst->scrollToBottom();
    // Paints at once, so the step is visible even when the caller keeps the event loop waiting.
    m_ui->lst->repaint();
}

QStringList frmaction::lines() const
{
    QStringList all;
    for (int i = 0; i < m_ui->lst->count(); ++i)
        all << m_ui->lst->item(i)->text();
    return all;
}

frmVersiyonYenileme::frmVersiyonYenileme()
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_ui(std::make_unique<Ui::frmVersiyonYenileme>())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_StyledBackground);
    // The panel has both a Qt parent and a unique_ptr. The member is destroyed before the QWidget
    // base, and the panel then leaves its parent's child list, so it is deleted once.
    m_panel = std::make_unique<frmaction>(this);
    m_ui->lblUyari->hide();
    m_ui->List1->hide();
    m_ui->ProgressBar1->hide();
    m_ui->Image2->installEventFilter(this);
    connect(m_ui->cmdCikis, &QPushButton::clicked, this, &frmVersiyonYenileme::exitRequested);
    // Only the width is fixed; adjustSize() in showPair() sets the height from the contents.
    setFixedWidth(tw(7400));
}

frmVersiyonYenileme::~frmVersiyonYenileme() = default;

bool frmVersiyonYenileme::attach(UpdateRun& run)
{
    m_run = &run;
    // load() comes before the labels are read, and it shows its own message when it fails.
    if (!run.load())
        return false;
    m_ui->lblProgramIsmi->setText(bellProduct().title);
    m_ui->lblVersiyon->setText(run.installedVersion());
    m_ui->lblTarih->setText(run.installedDate());
    m_ui->lblYer->setText(run.programFolder());
    connect(m_ui->cmdGuncelle, &QPushButton::clicked, &run, &UpdateRun::cmdGuncelle_Click);
    return true;
}

void frmVersiyonYenileme::showPair()
{
    adjustSize();
    const QRect screen = (this->screen() ? this->screen() : QGuiApplication::primaryScreen())->geometry();
    const QSize size = frameGeometry().size();
    // Centres window and panel as one block: on a 1920 pixel screen, widths of 493 and 220 put the
    // window's left edge at 603.
    move(screen.x() + (screen.width() - m_panel->width() - size.width()) / 2,
        screen.y() + (screen.height() - size.height()) / 2);
    show();
    attachPanel();
    m_panel->show();
}

void frmVersiyonYenileme::attachPanel()
{
    const QRect frame = frameGeometry();
    // QRect::right() is the last column inside the frame, so one more pixel puts the panel beside
    // it without overlap.
    m_panel->move(frame.right() + 1, frame.top());
}

bool frmVersiyonYenileme::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->Image2 && event->type() == QEvent::MouseButtonDblClick && m_run) {
        m_run->Image2_DblClick();
        // The double click is consumed here; other events go on to the base class.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmVersiyonYenileme::mouseReleaseEvent(QMouseEvent* event)
{
    attachPanel();
    QWidget::mouseReleaseEvent(event);
}

void frmVersiyonYenileme::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    attachPanel();
}

void frmVersiyonYenileme::Durum(int code)
{
    m_panel->add(durumLines(code));
}

QString frmVersiyonYenileme::caption() const
{
    return windowTitle();
}

void frmVersiyonYenileme::setCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void frmVersiyonYenileme::setUpdateEnabled(bool enabled)
{
    m_ui->cmdGuncelle->setEnabled(enabled);
}

void frmVersiyonYenileme::setExitEnabled(bool enabled)
{
    m_ui->cmdCikis->setEnabled(enabled);
}

void frmVersiyonYenileme::showInstalling(bool shown)
{
    // The warning stays once shown; the list and the bar go when the installation ends.
    if (shown)
        m_ui->lblUyari->show();
    m_ui->List1->setVisible(shown);
    m_ui->ProgressBar1->setVisible(shown);
    if (shown) {
        m_ui->List1->clear();
        m_ui->ProgressBar1->setValue(0);
    }
}

void frmVersiyonYenileme::showSucceeded()
{
    m_ui->lblUyari->setStyleSheet(
        QStringLiteral("background: #00FF00; color: white; font: bold 10pt Tahoma; padding: 4px;"));
    m_ui->lblUyari->setText(QStringLiteral("İŞLEM BAŞARI İLE TAMAMLANDI"));
    m_ui->lblUyari->show();
}

void frmVersiyonYenileme::transferStatus(const TransferStatus& status)
{
    if (!status.line.isEmpty()) {
        m_ui->List1->addItem(status.line);
        m_ui->List1->scrollToBottom();
    }
    // Without a known maximum the bar keeps its state; a maximum of 0 would turn it into Qt's busy
    // indicator.
    if (status.maximum > 0) {
        // The bar counts in kilobytes: an archive of several gigabytes still fits its int range.
        const qint64 scale = status.maximum > (1 << 30) ? 1024 : 1;
        m_ui->ProgressBar1->setMaximum(static_cast<int>(status.maximum / scale));
        // Value and maximum share the scale: 1.5 GiB of 3 GiB becomes 1572864 of 3145728. The min
        // keeps the value from passing the end.
        m_ui->ProgressBar1->setValue(static_cast<int>(std::min(status.value, status.maximum) / scale));
    }
}

void frmVersiyonYenileme::message(const QString& text, const QString& title, Icon icon)
{
    // Before the window is shown, as when load() fails, the box gets no parent.
    QMessageBox box(icon == Icon::Critical ? QMessageBox::Critical
            : icon == Icon::Information    ? QMessageBox::Information
                                           : QMessageBox::NoIcon,
        title, text, QMessageBox::Ok, isVisible() ? this : nullptr);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
    // Blocks the caller until the box is closed, while a nested event loop keeps handling other
    // events.
    box.exec();
}

void frmVersiyonYenileme::setBusy(bool busy)
{
    // Qt stacks override cursors, so each call with true needs one with false.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace tanvolet
