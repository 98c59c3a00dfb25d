/*
 * Shows a small frameless wait panel on top of other windows while the caller keeps the GUI thread
 * busy. Mesaj sets the text, starts the animation and shows the panel; MesajiKapat stops the
 * animation and closes it. Both then run pending events themselves, because the caller may not
 * return to the event loop for a long time. The movie is made once and reused by later calls.
 */
#include "bell/windows/frm_islem.h"

#include "bell/audio/embedded_resources.h"
#include "bell/windows/twips.h"
#include "common/platform/message_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QScreen>

namespace tanvolet {

frmIslem::frmIslem(const EmbeddedResources& resources, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_resources(resources)
    , m_label(new QLabel(this))
    , m_animation(new QLabel(this))
{
    setObjectName(QStringLiteral("frmIslem"));
    setFixedSize(tw(8415), tw(2010));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(20.25);
    font.setBold(true);
    m_label->setObjectName(QStringLiteral("lblIslem"));
    m_label->setFont(font);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setGeometry(tw(360), tw(390), tw(7800), tw(975));
    m_animation->setObjectName(QStringLiteral("aniIslem"));
    m_animation->setGeometry(tw(2880), tw(1440), tw(2415), tw(270));
    m_animation->setAlignment(Qt::AlignCenter);
}

frmIslem::~frmIslem() = default;

void frmIslem::Mesaj(const QString& text)
{
    m_label->setText(text.isEmpty() ? QString::fromUtf8(kDefaultWaitText) : text);
    // An empty name leaves the panel with its text alone; the next Mesaj asks again.
    const QString name = m_resources.KaynaktanYaz(QStringLiteral("DMFINIT.zrx"), {}, false);
    if (!name.isEmpty() && !m_movie) {
        m_movie = new QMovie(QDir(m_resources.programFolder()).filePath(name), "gif", this);
        m_animation->setMovie(m_movie);
    }
    if (m_movie)
        m_movie->start();
    // Centre minus half the window gives the top-left corner: on an area 1920 wide at 0, a window
    // 400 wide goes to 959 - 199 = 760.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    // Painted now, before the caller's long work keeps the event loop busy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmIslem::MesajiKapat()
{
    if (m_movie)
        m_movie->stop();
    close();
    // Takes the panel off the screen before the caller goes on; clicks and keys stay queued, so
    // none can start other work from in here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString frmIslem::text() const
{
    return m_label->text();
}

bool frmIslem::animationRunning() const
{
    return m_movie && m_movie->state() == QMovie::Running;
}

void frmIslem::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QPen(QColor(0x00, 0x00, 0x80), 2));
    // Pulled inwards because the 2-pixel pen straddles its line and would be cut off at the
    // window's edge.
    painter.drawRect(rect().adjusted(1, 1, -2, -2));
}

} // namespace tanvolet
