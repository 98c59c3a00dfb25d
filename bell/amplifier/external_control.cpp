#include "bell/amplifier/external_control.h"

#include "bell/amplifier/amplifier.h"
#include "common/platform/change_watch.h"
#include "common/platform/event_log.h"
#include "common/platform/settings_store.h"
#include "common/platform/timer.h"

namespace tanvolet {

namespace {
const QString kApplication = QStringLiteral("Tanvolet");
const QString kSection = QStringLiteral("Velumo");
} // namespace

ExternalControl::ExternalControl(Amplifier& amplifier, SettingsStore& settings, ChangeWatch& watch,
    TimerFactory& timers, EventLog& log, BellHold hold)
    : m_amplifier(amplifier)
    , m_settings(settings)
    , m_log(log)
    , m_hold(std::move(hold))
    , m_safety(timers.createTimer())
    , m_reapplyHold(timers.createTimer())
{
    m_safety->setInterval(kSafetyReadMs);
    connect(m_safety.get(), &Timer::timeout, this, &ExternalControl::readValues);
    m_reapplyHold->setSingleShot(true);
    m_reapplyHold->setInterval(0);
    connect(m_reapplyHold.get(), &Timer::timeout, this, &ExternalControl::applyHold);
    connect(&watch, &ChangeWatch::changed, this, [this] {
        if (m_running)
            readValues();
    });
}

ExternalControl::~ExternalControl() = default;

void ExternalControl::start()
{
    m_running = true;
    readValues();
    m_safety->start();
}

void ExternalControl::stop()
{
    m_running = false;
    m_safety->stop();
    m_reapplyHold->stop();
}

void ExternalControl::holdFlagChanged()
{
    if (m_running)
        m_reapplyHold->start();
}

void ExternalControl::readValues()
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
    m_holdValue
        = m_settings.value(kApplication, kSection, QStringLiteral("CalaniKesme"), QStringLiteral("2"));
    applyHold();
}

void ExternalControl::applyHold()
{
    if (m_holdValue == QLatin1String("1")) {
        if (m_hold.held && !m_hold.held())
            m_log.write(QStringLiteral("external control: bells held back"));
        if (m_hold.setHeld)
            m_hold.setHeld(true);
    } else if (m_holdValue == QLatin1String("2")) {
        if (m_hold.setHeld)
            m_hold.setHeld(false);
    }
}

} // namespace tanvolet
