/*
 * Slides a notice up from the bottom edge of the screen and, once its close box is pressed, down
 * again until it closes itself. showSliding() takes one snapshot of the path and starts the rise
 * timer; onClose() swaps that for the lowering timer, which carries on from the current m_top.
 * Whichever motion starts stops the other first, because both write m_top. Mouse and keyboard
 * presses on the notice only emit clicked() and leave the motion alone.
 */
#include "bell/windows/frm_yeni_versiyon_uyari.h"

#include "bell/windows/twips.h"
#include "common/platform/timer.h"
#include "ui_frm_yeni_versiyon_uyari.h"

#include <QGuiApplication>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFocusRect>
#include <algorithm>

namespace tanvolet {

namespace {

constexpr auto kNoticeText = "Tanvolet Programının %1 Sürümü Mevcut.\nİndirmek İçin Tıklayınız.";

const QColor kFrameColour(0x00, 0x00, 0xC0);
const QColor kCloseBoxColour(0xC0, 0xFF, 0xFF);
constexpr int kFrameWidth = tw(15);
constexpr int kCornerRadius = tw(120);
constexpr int kCloseBoxSide = tw(240);
// The notice moves 30 twips every 30 ms: about a second and a half to come up.
constexpr int kStep = tw(30);
// Shared by both timers, so the notice falls as fast as it rises: 1395 twips at 30 a tick take
// about 47 ticks, or 1.4 seconds.
constexpr int kTickMs = 30;

} // namespace

// For a 1920 by 1080 screen at the origin, a work area 1040 high and a notice of 258 by 93, left
// is 1662, startTop 1040, restTop 947 and goneTop 1080. Edges are computed as y plus height
// because QRect::bottom() is one pixel less.
NoticePath noticePath(const QRect& screen, const QRect& workArea, const QSize& size)
{
    const int screenBottom = screen.y() + screen.height();
    // A task bar at the top or a side leaves the work area's bottom on the screen's, which gives
    // 0, as does an invalid work area. The notice then rests on the screen's edge.
    const int taskBar
        = workArea.isValid() ? std::max(0, screenBottom - (workArea.y() + workArea.height())) : 0;
    NoticePath path;
    path.left = screen.x() + screen.width() - size.width();
    path.startTop = screenBottom - taskBar;
    path.restTop = screenBottom - taskBar - size.height();
    path.goneTop = screenBottom;
    return path;
}

CloseBox::CloseBox(QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(sizeHint());
}

QSize CloseBox::sizeHint() const
{
    return { kCloseBoxSide, kCloseBoxSide };
}

void CloseBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A one-pixel outline drawn on the full rect would put its right and bottom lines outside the
    // widget.
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), kCloseBoxColour);
    painter.setPen(Qt::black);
    painter.drawRect(box);
    const int inset = 3;
    painter.drawLine(box.topLeft() + QPoint(inset, inset), box.bottomRight() - QPoint(inset, inset));
    painter.drawLine(box.topRight() + QPoint(-inset, inset), box.bottomLeft() + QPoint(inset, -inset));
    if (hasFocus()) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(box.adjusted(1, 1, -1, -1));
    }
}

frmYeniVersiyonUyari::frmYeniVersiyonUyari(const QString& version, TimerFactory& timers, QWidget* parent)
    // Above every window and not in the task bar.
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::frmYeniVersiyonUyari>())
    , m_rise(timers.createTimer())
    , m_lower(timers.createTimer())
{
    m_ui->setupUi(this);
    setFixedSize(tw(3870), tw(1395));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    m_ui->noticeText->setFont(font);
    m_ui->noticeText->setText(QString::fromUtf8(kNoticeText).arg(version));
    // What a screen reader says for the notice, which is pressed like a button.
    setAccessibleName(text().replace(u'\n', u' '));
    connect(m_ui->picKapat, &QAbstractButton::clicked, this, &frmYeniVersiyonUyari::onClose);
    m_rise->setInterval(kTickMs);
    m_lower->setInterval(kTickMs);
    connect(m_rise.get(), &Timer::timeout, this, &frmYeniVersiyonUyari::onRise);
    connect(m_lower.get(), &Timer::timeout, this, &frmYeniVersiyonUyari::onLower);
}

// Defaulted here, where the Ui and Timer types held by unique_ptr are complete.
frmYeniVersiyonUyari::~frmYeniVersiyonUyari() = default;

// May be called again at any moment: the notice jumps back to startTop and rises anew along a
// freshly computed path.
void frmYeniVersiyonUyari::showSliding()
{
    // With both timers running, their equal steps would cancel out and the notice would hang in
    // place.
    m_lower->stop();
    m_path = path();
    m_top = m_path.startTop;
    move(m_path.left, m_top);
    show();
    raise();
    activateWindow();
    // Enter and Space belong to the notice, not to its close box.
    setFocus();
    m_rise->start();
}

bool frmYeniVersiyonUyari::rising() const
{
    return m_rise->isActive();
}

bool frmYeniVersiyonUyari::lowering() const
{
    return m_lower->isActive();
}

QString frmYeniVersiyonUyari::text() const
{
    return m_ui->noticeText->text();
}

void frmYeniVersiyonUyari::onRise()
{
    // The last step is cut short to land exactly on restTop: with a rest of 947 and a step of 2, a
    // top of 948 becomes 947, not 946.
    m_top = std::max(m_top - kStep, m_path.restTop);
    move(m_path.left, m_top);
    if (m_top <= m_path.restTop)
        m_rise->stop();
}

void frmYeniVersiyonUyari::onLower()
{
    // No clamp is needed on the way down, since overshooting goneTop happens below the screen's
    // edge.
    m_top += kStep;
    move(m_path.left, m_top);
    if (m_top >= m_path.goneTop) {
        m_lower->stop();
        close();
    }
}

void frmYeniVersiyonUyari::onClose()
{
    m_rise->stop();
    // A second press while the notice is already going down leaves the running timer untouched.
    if (!m_lower->isActive())
        m_lower->start();
}

NoticePath frmYeniVersiyonUyari::path() const
{
    const QWidget* anchor = parentWidget();
    QScreen* where = anchor && anchor->screen() ? anchor->screen() : QGuiApplication::primaryScreen();
    // With no screen, both areas are the same 1024 by 768, so the strip is 0 and the path starts
    // and ends at 768.
    if (!where)
        return noticePath(QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 768), size());
    return noticePath(where->geometry(), where->availableGeometry(), size());
}

void frmYeniVersiyonUyari::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kFrameColour, kFrameWidth));
    // The pen is centred on the outline, so insetting by half its width keeps the whole stroke
    // inside the widget.
    const qreal half = kFrameWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kCornerRadius, kCornerRadius);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = m_ui->noticeText->geometry();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void frmYeniVersiyonUyari::mousePressEvent(QMouseEvent* event)
{
    // Assigned on every press, so pressing another button while the left one is held cancels the
    // pending click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void frmYeniVersiyonUyari::mouseReleaseEvent(QMouseEvent* event)
{
    // A click is a press and a release on the notice, as with a button.
    const bool click
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // The press is cleared before clicked() goes out, so a slot that hides or closes the notice
    // leaves no stale press behind.
    m_pressed = false;
    event->accept();
    if (click)
        Q_EMIT clicked();
}

void frmYeniVersiyonUyari::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // A held key emits once; its repeats are still accepted below, so they do not travel on to
        // the parent.
        if (!event->isAutoRepeat())
            Q_EMIT clicked();
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// After such a stop a plain show() brings the notice back motionless; only showSliding() starts it
// moving again.
void frmYeniVersiyonUyari::hideEvent(QHideEvent* event)
{
    // Closed or hidden by the program: it stops where it is. A hide by the window system (the desktop
    // switched) leaves the motion running.
    if (!event->spontaneous()) {
        m_rise->stop();
        m_lower->stop();
    }
    QWidget::hideEvent(event);
}

} // namespace tanvolet
