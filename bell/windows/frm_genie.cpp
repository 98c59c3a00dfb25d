#include "bell/windows/frm_genie.h"

#include "bell/windows/twips.h"
#include "common/platform/event_log.h"
#include "common/platform/power_off.h"
#include "common/platform/timer.h"
#include "ui_frm_genie.h"

#include <QCloseEvent>
#include <QSysInfo>

namespace tanvolet {

namespace {

QFont tahoma(qreal points)
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(points);
    font.setBold(true);
    return font;
}

} // namespace

frmGenie::frmGenie(TimerFactory& timers, PowerOffLauncher& powerOff, EventLog& log, QWidget* parent)
    : QWidget(parent,
        // Above every other window (a full-screen countdown included): the minute before the power-off must
        // be seen.
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint)
    , m_ui(std::make_unique<Ui::frmGenie>())
    , m_powerOff(powerOff)
    , m_log(log)
    , m_timer(timers.createTimer())
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(tw(7950), tw(2550));
    m_ui->Label1->setFont(tahoma(15.75));
    m_ui->cmdPrgCalis->setFont(tahoma(9.75));
    m_ui->cmdIptal->setFont(tahoma(14.25));
    m_ui->cmdPrgCalis->setMinimumSize(tw(1575), tw(735));
    m_ui->cmdIptal->setMinimumSize(tw(1815), tw(735));
    // The system's major version, small in the corner.
    m_ui->Label2->setText(QSysInfo::kernelVersion().section(u'.', 0, 0));
    connect(m_ui->cmdPrgCalis, &QPushButton::clicked, this, [this] {
        m_log.write(QStringLiteral("end of day: \"Programı Çalıştır\": the schedule goes on"));
        finish();
        Q_EMIT keepRunning();
    });
    connect(m_ui->cmdIptal, &QPushButton::clicked, this, [this] {
        m_log.write(QStringLiteral("end of day: \"İPTAL\": the program ends, the computer stays on"));
        finish();
        Q_EMIT cancelRequested();
    });
    m_ui->ProgressBar1->setRange(0, 60);
    m_ui->ProgressBar1->setValue(0);
    m_timer->setInterval(1000);
    connect(m_timer.get(), &Timer::timeout, this, &frmGenie::Timer1_Timer);
    m_timer->start();
}

frmGenie::~frmGenie() = default;

int frmGenie::progress() const
{
    return m_ui->ProgressBar1->value();
}

void frmGenie::Timer1_Timer()
{
    QProgressBar* bar = m_ui->ProgressBar1;
    if (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + 1);
        return;
    }
    // Until the machine goes down the timer keeps running: a copy that gave up is started again.
    if (m_powerOff.running())
        return;
    QString error;
    if (m_powerOff.start(&error)) {
        m_log.write(QStringLiteral("end of day: power-off program started"));
        m_lastFailure.clear();
    } else if (error != m_lastFailure) {
        // Tried again every second; said once until the reason changes.
        m_log.write(QStringLiteral("end of day: power-off program not started: %1").arg(error));
        m_lastFailure = error;
    }
}

void frmGenie::dismiss()
{
    m_log.write(QStringLiteral("end of day: window closed by a load: its count goes no further"));
    finish();
}

void frmGenie::finish()
{
    stopCounting();
    close();
}

void frmGenie::stopCounting()
{
    m_done = true;
    m_timer->stop();
    // A copy still asking (the login manager has not agreed yet) would switch off the computer the user
    // keeps on.
    if (m_powerOff.running()) {
        m_powerOff.stop();
        m_log.write(QStringLiteral("end of day: power-off program stopped"));
    }
}

void frmGenie::closeEvent(QCloseEvent* event)
{
    // Closed by the window's own close button: as "Programı Çalıştır", the computer stays on and the
    // bells go on.
    if (!m_done) {
        m_log.write(QStringLiteral("end of day: window closed: the schedule goes on"));
        stopCounting();
        Q_EMIT keepRunning();
    }
    event->accept();
}

} // namespace tanvolet
