/*
 * Carries out commands another program leaves in the settings store and writes an answer over
 * each. A change of the file, start() or the safety timer leads to readValues(), which presses the
 * amplifier buttons, answers, and then passes the hold value to applyHold(). m_holdValue keeps
 * that value, so holdFlagChanged() can have it applied again without a new read. m_running gates
 * the watch and the hold timer, so nothing is acted on before start() or after stop().
 */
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
    // The watch stays connected after stop(); the flag is what silences it.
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
    // The hold flag is left as it stands: stopping does not release bells held back.
    m_running = false;
    m_safety->stop();
    m_reapplyHold->stop();
}

void ExternalControl::holdFlagChanged()
{
    // Waits for the event loop, so the handler that changed the flag finishes before the flag is
    // set back.
    if (m_running)
        m_reapplyHold->start();
}

void ExternalControl::readValues()
{
    const QString key = QStringLiteral("Amfi");
    // Any other value, such as an answer "3" or "4", means no command is open, so the note of a
    // failed answer is dropped.
    QString amplifier = m_settings.value(kApplication, kSection, key);
    if (amplifier != QLatin1String("1") && amplifier != QLatin1String("2"))
        m_unanswered.reset();
    // The other program may write again while a value is acted on ("1" and at once "2"): the answer goes only
    // over the value it answers, else the newer value is acted on first. A program that keeps writing is
    // answered at its next change.
    for (int round = 0; round < kRoundsPerRead; ++round) {
        // Example: "1" switches on, but "2" is written before the answer. The conditional write
        // reports Changed, "2" is read, and the next round switches off and answers "4".
        const bool on = amplifier == QLatin1String("1");
        if (!on && amplifier != QLatin1String("2"))
            break;
        // A value whose answer could not be written is acted on once, until the file changes again.
        if (m_unanswered && m_settings.revision(kApplication) == *m_unanswered)
            break;
        m_log.write(on ? QStringLiteral("external control: amplifier on")
                       : QStringLiteral("external control: amplifier off"));
        if (on)
            m_amplifier.AnfiyiAcDugmesi();
        else
            m_amplifier.AnfiyiKapatDugmesi();
        const QString answer = on ? QStringLiteral("3") : QStringLiteral("4");
        // Writes the answer only if the store still holds the value just acted on; a plain write
        // could wipe out a newer command.
        const SettingsStore::Write written
            = m_settings.setValueIf(kApplication, kSection, key, amplifier, answer);
        if (written == SettingsStore::Write::Changed) {
            m_unanswered.reset();
            amplifier = m_settings.value(kApplication, kSection, key);
            continue;
        }
        if (written == SettingsStore::Write::Written) {
            m_unanswered.reset();
        } else {
            // Logged for the first failure only; later failures stay silent until an answer
            // succeeds or the command goes away.
            if (!m_unanswered)
                m_log.write(QStringLiteral("external control: the answer %1 could not be written to the "
                                           "settings file; the value is not acted on again until it changes")
                                .arg(answer));
            // Remembers the file as it is now. While the revision stays the same, the reads each
            // minute do not press the button again.
            m_unanswered = m_settings.revision(kApplication);
        }
        break;
    }
    // A missing value counts as "2", so bells are held back only when the other program asks for
    // it.
    m_holdValue
        = m_settings.value(kApplication, kSection, QStringLiteral("CalaniKesme"), QStringLiteral("2"));
    applyHold();
}

void ExternalControl::applyHold()
{
    // Values other than "1" and "2" leave the flag as it is. The log line is written only when the
    // flag was not yet set, not at every read.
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
