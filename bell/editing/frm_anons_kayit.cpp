/*
 * Records an announcement in a window of its own and keeps its display in step with the recorder.
 * begin starts the recorder and a tick that redraws the elapsed time; the level goes straight from
 * the recorder to the bar. Stopping is only a request: the recorder answers with finished or
 * failed, and these handlers halt the tick and close the window.
 */
#include "bell/editing/frm_anons_kayit.h"

#include "bell/windows/appearance.h"
#include "common/platform/clock.h"
#include "common/platform/message_service.h"
#include "common/platform/timer.h"
#include "ui_frm_anons_kayit.h"

#include <QCloseEvent>

namespace tanvolet {

namespace {

const char* const kRecordingFor = "Kaydediliyor... %1";
const char* const kUyari = "Uyarı";
constexpr int kWarningStyle = 48;

} // namespace

frmAnonsKayit::frmAnonsKayit(
    const Clock& clock, TimerFactory& timers, MessageService& messages, EventLog& log, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_clock(clock)
    , m_messages(messages)
    , m_ui(std::make_unique<Ui::frmAnonsKayit>())
    , m_recorder(clock, timers, log)
    , m_tick(timers.createTimer())
{
    m_ui->setupUi(this);
    Appearance::mark(this, Appearance::Role::Page);
    m_tick->setInterval(1000);
    connect(m_tick.get(), &Timer::timeout, this, &frmAnonsKayit::showElapsed);
    connect(m_ui->cmdKaydiDurdur, &QPushButton::clicked, this, &frmAnonsKayit::onKaydiDurdur);
    connect(&m_recorder, &AnnouncementRecorder::levelChanged, m_ui->prgSeviye, &QProgressBar::setValue);
    connect(&m_recorder, &AnnouncementRecorder::finished, this, &frmAnonsKayit::onFinished);
    connect(&m_recorder, &AnnouncementRecorder::failed, this, &frmAnonsKayit::onFailed);
}

frmAnonsKayit::~frmAnonsKayit() = default;

bool frmAnonsKayit::begin(const QString& folder)
{
    if (!m_recorder.recording()) {
        QString error;
        if (!m_recorder.start(folder, &error)) {
            m_messages.Mesaj(error, kWarningStyle, QString::fromUtf8(kUyari));
            return false;
        }
        // Set only after a successful start: showElapsed counts from here.
        m_startedAt = m_clock.now();
        m_ui->prgSeviye->setValue(0);
        // The last stop left the button disabled.
        m_ui->cmdKaydiDurdur->setEnabled(true);
        // Drawn at once, else the label keeps its old text until the first tick.
        showElapsed();
        m_tick->start();
    }
    show();
    raise();
    activateWindow();
    return true;
}

void frmAnonsKayit::onKaydiDurdur()
{
    // Disabled first, so a second click cannot ask again while the recorder finishes.
    m_ui->cmdKaydiDurdur->setEnabled(false);
    m_recorder.stop();
}

void frmAnonsKayit::showElapsed()
{
    // Never negative, should the clock be set back during a recording.
    const qint64 seconds = std::max<qint64>(0, m_startedAt.secsTo(m_clock.now()));
    // 125 seconds give 125 / 60 = 2 and 125 % 60 = 5, shown as "02:05". Two digits are a minimum:
    // 6000 seconds show "100:00".
    const QString minutesSeconds = QStringLiteral("%1:%2")
                                       .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                                       .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    m_ui->lblKayitDurumu->setText(QString::fromUtf8(kRecordingFor).arg(minutesSeconds));
}

void frmAnonsKayit::onFinished(const QString& path)
{
    m_tick->stop();
    Q_EMIT recorded(path);
    close();
}

void frmAnonsKayit::onFailed(const QString& message)
{
    // The window closes before the message, so it does not stand behind it.
    m_tick->stop();
    close();
    m_messages.Mesaj(message, kWarningStyle, QString::fromUtf8(kUyari));
}

void frmAnonsKayit::closeEvent(QCloseEvent* event)
{
    // Closing by the frame keeps what was said: the recording ends as by "Kaydı Durdur".
    if (m_recorder.recording())
        onKaydiDurdur();
    QWidget::closeEvent(event);
}

} // namespace tanvolet
