/*
 * Runs a two-page progress window in which the page in front is the only record of the current
 * phase. A refresh goes through showChecking(), which resets, places and shows the window, then
 * showUpdating(), which just swaps the page and title, while addStatus() feeds the list and the
 * bar. Both captions are built from m_name on demand, so setProgramName() belongs before
 * showChecking(). Closing is filtered in closeEvent() by who asked for it.
 */
#include "bell/windows/frm_servis_guncelleme_progress.h"

#include "bell/windows/twips.h"
#include "common/ftp/ftp_session.h"
#include "ui_frm_servis_guncelleme_progress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace tanvolet {

namespace {

constexpr auto kCheckingCaption = "%1 Versiyonu Kontrol Ediliyor";
constexpr auto kUpdatingCaption = "%1 Güncelleniyor";

const QColor kNavy(0x00, 0x00, 0x80);

QFont tahoma(qreal points)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

// Sets the Window colour of this widget alone. Without autoFillBackground a child widget would not
// paint that colour and its parent would show through.
void paintBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

frmServisGuncellemeProgress::frmServisGuncellemeProgress(QWidget* parent)
    // A dialog of the main window: the window manager keeps it above that window.
    : QWidget(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::frmServisGuncellemeProgress>())
{
    m_ui->setupUi(this);
    setFixedSize(tw(7230), tw(1680));
    paintBackground(this, kNavy);
    for (QWidget* frame :
        { static_cast<QWidget*>(m_ui->FrameGiris), static_cast<QWidget*>(m_ui->FrameServisGuncelle) })
        paintBackground(frame, Qt::white);
    m_ui->checkingTitle->setFont(tahoma(12));
    m_ui->updatingTitle->setFont(tahoma(12));
    m_ui->waitText->setFont(tahoma(15.75));
    m_ui->ProgressBar1->setFixedHeight(tw(225));
    m_ui->frames->setCurrentWidget(m_ui->FrameGiris);
}

frmServisGuncellemeProgress::~frmServisGuncellemeProgress() = default;

// Works in either phase: both pages are rewritten, and the title follows the page in front.
void frmServisGuncellemeProgress::setProgramName(const QString& name)
{
    m_name = name;
    m_ui->checkingTitle->setText(checkingCaption());
    m_ui->updatingTitle->setText(updatingCaption());
    m_ui->FrameGiris->setAccessibleName(checkingCaption());
    m_ui->FrameServisGuncelle->setAccessibleName(updatingCaption());
    setWindowTitle(updatingShown() ? updatingCaption() : checkingCaption());
}

QString frmServisGuncellemeProgress::checkingCaption() const
{
    return QString::fromUtf8(kCheckingCaption).arg(m_name);
}

QString frmServisGuncellemeProgress::updatingCaption() const
{
    return QString::fromUtf8(kUpdatingCaption).arg(m_name);
}

// Emptying, page change and centring come before show(), so the window never appears with the last
// run's lines or in its old place.
void frmServisGuncellemeProgress::showChecking()
{
    clearStatus();
    m_ui->frames->setCurrentWidget(m_ui->FrameGiris);
    setWindowTitle(checkingCaption());
    centre();
    show();
    raise();
}

void frmServisGuncellemeProgress::showUpdating()
{
    m_ui->frames->setCurrentWidget(m_ui->FrameServisGuncelle);
    setWindowTitle(updatingCaption());
}

bool frmServisGuncellemeProgress::updatingShown() const
{
    return m_ui->frames->currentWidget() == m_ui->FrameServisGuncelle;
}

void frmServisGuncellemeProgress::addStatus(const TransferStatus& status)
{
    if (!status.line.isEmpty()) {
        QListWidget* list = m_ui->List1;
        list->addItem(status.line);
        list->scrollToItem(list->item(list->count() - 1), QAbstractItemView::PositionAtTop);
    }
    // Passing 0 on to setRange(0, 0) would turn the bar into a busy indicator.
    if (status.maximum <= 0)
        return;
    // The bar counts in int: beyond 2 GiB it moves in coarser steps.
    const qint64 step = status.maximum / std::numeric_limits<int>::max() + 1;
    const qint64 value = std::clamp<qint64>(status.value, 0, status.maximum);
    // Dividing by step keeps the range within int: a maximum of 5,000,000,000 gives step 3 and a
    // range up to 1,666,666,666. The value uses the same divisor, so a complete transfer fills the
    // bar exactly.
    m_ui->ProgressBar1->setRange(0, int(status.maximum / step));
    m_ui->ProgressBar1->setValue(int(value / step));
}

void frmServisGuncellemeProgress::clearStatus()
{
    m_ui->List1->clear();
    m_ui->ProgressBar1->setRange(0, 100);
    m_ui->ProgressBar1->setValue(0);
}

void frmServisGuncellemeProgress::closeEvent(QCloseEvent* event)
{
    // Spontaneous: asked by the window manager (Alt+F4, a panel's close entry), not by the program.
    if (event->spontaneous() && !m_closeAllowed) {
        // Close events arrive accepted, so returning without ignore() would still close the
        // window.
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Relies on the fixed size from the constructor, so it works before the first show(). On a 1920 by
// 1080 screen at the origin, a 480 by 112 window goes to 959 - 239 = 720, 539 - 55 = 484. With no
// screen the position stays as it was.
void frmServisGuncellemeProgress::centre()
{
    QScreen* where = parentWidget() && parentWidget()->screen() ? parentWidget()->screen()
                                                                : QGuiApplication::primaryScreen();
    if (where)
        move(where->geometry().center() - rect().center());
}

} // namespace tanvolet
