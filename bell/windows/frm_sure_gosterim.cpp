#include "bell/windows/frm_sure_gosterim.h"

#include "bell/engine/bell_engine.h"
#include "bell/engine/countdown.h"
#include "bell/engine/work_list.h"
#include "bell/windows/twips.h"
#include "common/platform/clock.h"
#include "common/platform/settings_store.h"
#include "common/platform/timer.h"
#include "ui_frm_sure_gosterim.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

namespace tanvolet {

namespace {

const QString kSection = QStringLiteral("SureGoster");
const QString kKey = QStringLiteral("Kucuk");
constexpr int kButtonSide = tw(555);
constexpr int kSmallWidth = tw(3000);
constexpr int kSmallHeight = tw(1050);

QColor colourOf(CountdownFace::Background background)
{
    switch (background) {
    case CountdownFace::Background::Green:
        return QColor(0x00, 0xFF, 0x00);
    case CountdownFace::Background::Yellow:
        return QColor(0xFF, 0xFF, 0x00);
    case CountdownFace::Background::Red:
        return QColor(0xFF, 0x00, 0x00);
    case CountdownFace::Background::Normal:
        return QColor(Qt::white);
    case CountdownFace::Background::Unchanged:
        break;
    }
    return {};
}

QFont faceFont(int points)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(points);
    font.setBold(true);
    return font;
}

// The two layout pictures: a small box in a corner, and a box filling the frame.
QIcon layoutPicture(bool toSmall)
{
    QPixmap picture(kButtonSide, kButtonSide);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(Qt::black, 2);
    painter.setPen(pen);
    const QRectF frame(4, 6, kButtonSide - 8, kButtonSide - 12);
    painter.drawRect(frame);
    if (toSmall) {
        painter.fillRect(QRectF(frame.center().x() + 2, frame.center().y() + 2, frame.width() / 2 - 4,
                             frame.height() / 2 - 4),
            Qt::black);
    } else {
        painter.fillRect(frame.adjusted(4, 4, -4, -4), Qt::black);
    }
    return QIcon(picture);
}

} // namespace

frmSureGosterim::frmSureGosterim(const BellEngine& engine, SettingsStore& settings, const Clock& clock,
    TimerFactory& timers, QWidget* anchor)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::frmSureGosterim>())
    , m_engine(engine)
    , m_settings(settings)
    , m_clock(clock)
    , m_timer(timers.createTimer())
    , m_anchor(anchor)
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    m_ui->cmdKucukEkran->setIcon(layoutPicture(true));
    m_ui->cmdTamEkran->setIcon(layoutPicture(false));
    for (QToolButton* button : { m_ui->cmdKucukEkran, m_ui->cmdTamEkran }) {
        button->setFixedSize(kButtonSide, kButtonSide);
        button->setIconSize(QSize(kButtonSide, kButtonSide));
        button->setFocusPolicy(Qt::NoFocus); // Escape belongs to the window
    }
    QFont hint = faceFont(10);
    hint.setPointSizeF(9.75);
    m_ui->Label3->setFont(hint);
    m_ui->Label3->installEventFilter(this);
    // Either corner button switches the layout and applies it at once.
    for (QToolButton* button : { m_ui->cmdKucukEkran, m_ui->cmdTamEkran }) {
        connect(button, &QToolButton::clicked, this, [this] {
            toggleLayout();
            Timer1_Timer();
        });
    }
    // A screen plugged in or out: the window moves with the main window's screen at once.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] { layOut(small()); });
    // Queued: while the signal is delivered the screen that goes is still among the screens.
    connect(
        qGuiApp, &QGuiApplication::screenRemoved, this, [this] { layOut(small()); }, Qt::QueuedConnection);

    // The window's size is the layout's to choose (the small box is smaller than the big figures need).
    m_ui->faceGrid->setSizeConstraint(QLayout::SetNoConstraint);
    m_ui->faceGrid->setSpacing(0);
    m_ui->faceGrid->setColumnMinimumWidth(0, kButtonSide);
    m_ui->faceGrid->setColumnMinimumWidth(2, kButtonSide);

    m_kucuk = m_settings.value(kProgramSettings, kSection, kKey, QStringLiteral("0"));
    // The window opens full screen; the first tick applies a stored small layout.
    showFace(false);
    layOut(false);
    m_timer->setInterval(1000);
    connect(m_timer.get(), &Timer::timeout, this, &frmSureGosterim::Timer1_Timer);
}

frmSureGosterim::~frmSureGosterim() = default;

QColor frmSureGosterim::background() const
{
    return palette().color(QPalette::Window);
}

QString frmSureGosterim::heading() const
{
    return m_ui->Label2->text();
}

QString frmSureGosterim::remaining() const
{
    return m_ui->Label1->text();
}

void frmSureGosterim::showFace(bool withBackground)
{
    const WorkItem* next = m_engine.nextItem();
    const CountdownFace face = next ? countdownFace(*next, m_clock.now().time()) : dayOverFace();
    m_ui->Label2->setText(face.heading1 + u'\n' + face.heading2);
    if (!face.remaining.isEmpty())
        m_ui->Label1->setText(face.remaining);
    const QColor colour = colourOf(face.background);
    // The normal background needs no tick to come back: a start after the last item shows it at once.
    if ((withBackground || face.background == CountdownFace::Background::Normal) && colour.isValid()) {
        QPalette coloured = palette();
        coloured.setColor(QPalette::Window, colour);
        setPalette(coloured);
    }
}

void frmSureGosterim::Timer1_Timer()
{
    showFace(true);
    layOut(small());
}

void frmSureGosterim::toggleLayout()
{
    const QString stored = m_settings.value(kProgramSettings, kSection, kKey, QStringLiteral("0"));
    const QString other = stored == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0");
    if (m_settings.setValue(kProgramSettings, kSection, kKey, other)) {
        m_kucuk = m_settings.value(kProgramSettings, kSection, kKey, QStringLiteral("0"));
        return;
    }
    // A settings file that cannot be written still switches the layout of this window, from the one it
    // shows: the stored value never changes, so it cannot tell the way back.
    m_kucuk = small() ? QStringLiteral("0") : QStringLiteral("1");
}

QRect frmSureGosterim::screenArea(bool workArea) const
{
    QScreen* where = m_anchor && m_anchor->screen() ? m_anchor->screen() : QGuiApplication::primaryScreen();
    if (!where)
        return QRect(0, 0, 1024, 768);
    return workArea ? where->availableGeometry() : where->geometry();
}

void frmSureGosterim::fitFonts(int width, int labelPoints, int headingPoints)
{
    // Huge figures, but never wider than the window: a long special-bell text gets smaller letters.
    const auto fit = [width](QLabel* label, int points) {
        QFont font = faceFont(points);
        const int needed = QFontMetrics(font).boundingRect(QRect(), Qt::AlignCenter, label->text()).width();
        if (needed > width && needed > 0)
            font.setPointSize(std::max(6, points * width / needed));
        label->setFont(font);
    };
    fit(m_ui->Label1, labelPoints);
    fit(m_ui->Label2, headingPoints);
}

void frmSureGosterim::layOut(bool smallLayout)
{
    QGridLayout* grid = m_ui->faceGrid;
    if (smallLayout) {
        const QRect work = screenArea(true);
        m_ui->Label3->hide();
        m_ui->cmdKucukEkran->hide();
        m_ui->cmdTamEkran->show();
        grid->setContentsMargins(0, 0, 0, 0);
        fitFonts(kSmallWidth - 2 * kButtonSide, 14, 14);
        setGeometry(
            work.right() + 1 - kSmallWidth, work.bottom() + 1 - kSmallHeight, kSmallWidth, kSmallHeight);
    } else {
        const QRect whole = screenArea(false);
        m_ui->Label3->show();
        m_ui->cmdKucukEkran->show();
        m_ui->cmdTamEkran->hide();
        grid->setContentsMargins(0, 0, 0, tw(200));
        fitFonts(whole.width() - 2 * kButtonSide, 150, 60);
        setGeometry(whole);
    }
}

void frmSureGosterim::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The figures change every second only while someone can see them.
void frmSureGosterim::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_timer->isActive())
        m_timer->start();
}

void frmSureGosterim::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void frmSureGosterim::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The next tick lays the window out again.
    toggleLayout();
    event->accept();
}

bool frmSureGosterim::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_ui->Label3 && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tanvolet
