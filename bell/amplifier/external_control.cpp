#include "bell/amplifier/external_control.h"

#include "bell/amplifier/amplifier.h"
#include "common/platform/event_log.h"
#include "common/platform/settings_store.h"
#include "common/platform/timer.h"

namespace tanvolet {

namespace {
const QString kApplication = QStringLiteral("Tanvolet");
const QString kSection = QStringLiteral("Velumo");
} // namespace

ExternalControl::ExternalControl(
    Amplifier& amplifier, SettingsStore& settings, TimerFactory& timers, EventLog& log, BellHold hold)
    : m_amplifier(amplifier)
    , m_settings(settings)
    , m_log(log)
    , m_hold(std::move(hold))
    , m_timer(timers.createTimer())
{
    m_timer->setInterval(1000);
    connect(m_timer.get(), &Timer::timeout, this, &ExternalControl::tick);
}

ExternalControl::~ExternalControl() = default;

void ExternalControl::start()
{
    m_timer->start();
}

void ExternalControl::stop()
{
    m_timer->stop();
}

void ExternalControl::tick()
{
    const QString amplifier = m_settings.value(kApplication, kSection, QStringLiteral("Amfi"));
    const bool on = amplifier == QLatin1String("1");
    if (on || amplifier == QLatin1String("2")) {
        // A value whose answer could not be written is acted on once, until the file changes again.
        const QByteArray revision = m_settings.revision(kApplication);
        if (!m_unanswered || revision != *m_unanswered) {
            m_log.write(on ? QStringLiteral("external control: amplifier on")
                           : QStringLiteral("external control: amplifier off"));
            if (on)
                m_amplifier.AnfiyiAcDugmesi();
            else
                m_amplifier.AnfiyiKapatDugmesi();
            const QString answer = on ? QStringLiteral("3") : QStringLiteral("4");
            if (m_settings.setValue(kApplication, kSection, QStringLiteral("Amfi"), answer)) {
                m_unanswered.reset();
            } else {
                if (!m_unanswered)
                    m_log.write(
                        QStringLiteral("external control: the answer %1 could not be written to the "
                                       "settings file; the value is not acted on again until it changes")
                            .arg(answer));
                m_unanswered = m_settings.revision(kApplication);
            }
        }
    } else {
        m_unanswered.reset();
    }
    const QString hold
        = m_settings.value(kApplication, kSection, QStringLiteral("CalaniKesme"), QStringLiteral("2"));
    if (hold == QLatin1String("1")) {
        if (m_hold.held && !m_hold.held())
            m_log.write(QStringLiteral("external control: bells held back"));
        if (m_hold.setHeld)
            m_hold.setHeld(true);
    } else if (hold == QLatin1String("2")) {
        if (m_hold.setHeld)
            m_hold.setHeld(false);
    }
}

} // namespace tanvolet
