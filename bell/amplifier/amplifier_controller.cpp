/*
 * Turns each on/off request into a command on the chosen relay link and follows it with timers, so
 * nothing blocks. Control goes from request() to the reply read in onConfirmRead(), then to
 * confirmed(), which tells the listener, or through m_retry back into request(). m_requested is
 * the wanted state and m_on the confirmed one; they can differ while a request is open or after it
 * was dropped. m_failures runs on across retries and new requests until a confirmation, a drop or
 * resetState() clears it. Settings are handed over before prepare(), which may change the port in
 * them.
 */
#include "bell/amplifier/amplifier_controller.h"

#include "bell/amplifier/relay_link.h"
#include "bell/amplifier/serial_relay_link.h"
#include "common/platform/event_log.h"
#include "common/platform/message_service.h"
#include "common/platform/timer.h"

#include <utility>

namespace tanvolet {

namespace {
constexpr int kConfirmReadMs = 200;
constexpr int kRetryMs = 10000;
// When every command can be sent, the fifth failed read comes about 41 s after the request: five
// waits of 0.2 s and four of 10 s.
constexpr int kAttempts = 5;
// switchedOnByHand() compares with the same text, so the two must stay equal.
const QString kByButton = QStringLiteral("AcDugmesi");
} // namespace

int amplifierSettleSeconds(int index)
{
    // "0" to "10", then "15", "20", "30", "40", "50"; a stored value outside the list is "0".
    static const int seconds[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 30, 40, 50 };
    // Index 11 gives 15 s and index 15 gives 50 s; -1 and 16 give 0. The bound 16 is the length of
    // the table and changes with it.
    return index >= 0 && index < 16 ? seconds[index] : 0;
}

AmplifierController::AmplifierController(
    TimerFactory& timers, EventLog& log, MessageService& messages, RelayLink& serial, RelayLink& usb)
    : m_log(log)
    , m_messages(messages)
    , m_serial(serial)
    , m_usb(usb)
    , m_confirm(timers.createTimer())
    , m_retry(timers.createTimer())
    , m_settle(timers.createTimer())
    , m_notice(timers.createTimer())
{
    m_confirm->setInterval(kConfirmReadMs);
    m_confirm->setSingleShot(true);
    m_retry->setInterval(kRetryMs);
    m_retry->setSingleShot(true);
    m_settle->setSingleShot(true);
    connect(m_confirm.get(), &Timer::timeout, this, &AmplifierController::onConfirmRead);
    connect(m_retry.get(), &Timer::timeout, this, &AmplifierController::onRetry);
    m_notice->setInterval(0);
    m_notice->setSingleShot(true);
    // The list is taken out before the first message is shown: notices added while a message is
    // open go into a fresh list and are not lost.
    connect(m_notice.get(), &Timer::timeout, this, [this] {
        const QStringList notices = std::exchange(m_notices, {});
        for (const QString& text : notices)
            m_messages.Mesaj(text, 16, QString());
    });
    // Only a confirmed "on" with a settling time starts this timer, hence the fixed true.
    connect(m_settle.get(), &Timer::timeout, this, [this] {
        if (listener())
            listener()->amplifierReady(true);
    });
}

AmplifierController::~AmplifierController() = default;

bool AmplifierController::usbChosen() const
{
    return m_settings.portIndex == kUsbPortIndex;
}

RelayLink& AmplifierController::link()
{
    // Looked up at every call, so after a change of port the next command or read goes to the new
    // link.
    return usbChosen() ? m_usb : m_serial;
}

void AmplifierController::setStatus(const QString& text)
{
    m_statusText = text;
    Q_EMIT statusChanged(text);
}

void AmplifierController::setButtons(bool ac, bool kapat)
{
    m_acEnabled = ac;
    m_kapatEnabled = kapat;
    Q_EMIT buttonsChanged(ac, kapat);
}

void AmplifierController::AnfiyiAcDugmesi()
{
    // Automatic requests neither set nor clear this mark; it lasts until the off button or
    // resetState().
    m_openedBy = kByButton;
    request(true);
}

void AmplifierController::AnfiyiKapatDugmesi()
{
    m_openedBy.clear();
    request(false);
}

void AmplifierController::request(bool on)
{
    setStatus(on ? QStringLiteral("Amfi Açılıyor...") : QStringLiteral("Amfi Kapanıyor..."));
    m_requested = on;
    m_log.write(on ? QStringLiteral("amp on") : QStringLiteral("amp off"));
    // A new request replaces one still waiting for its answer or its retry.
    m_retry->stop();
    // Otherwise a settling wait begun by an earlier "on" could report ready after "off" was
    // requested.
    m_settle->stop();
    if (!link().send(on)) {
        m_log.write(QStringLiteral("amp command not sent; retry in 10 s"));
        // The read of an earlier request may still be due; it would judge the reply against the
        // new m_requested and run beside the retry.
        m_confirm->stop();
        // Commands that cannot be sent are retried without counting, except while the program waits to end:
        // a closing program must not wait for ever for a board that is gone.
        if (m_exitPending && ++m_failures >= kAttempts) {
            giveUp(QStringLiteral("amp request dropped after %1 commands that could not be sent")
                       .arg(kAttempts));
            return;
        }
        m_retry->start();
        return;
    }
    // Restarts the wait, so the 200 ms count from this command and not from an earlier one.
    m_confirm->stop();
    m_confirm->start();
}

void AmplifierController::onConfirmRead()
{
    m_confirm->stop();
    m_reply = link().reply();
    // The whole reply must equal the wanted state. With "on" requested, "0", an empty text and two
    // answers run together as "11" all count as failures.
    if ((m_requested && m_reply == QLatin1String("1")) || (!m_requested && m_reply == QLatin1String("0"))) {
        confirmed(m_requested);
        return;
    }
    ++m_failures;
    m_log.write(QStringLiteral("amp not confirmed: reply '%1', attempt %2 of %3")
                    .arg(m_reply)
                    .arg(m_failures)
                    .arg(kAttempts));
    if (m_failures >= kAttempts) {
        giveUp(QStringLiteral("amp request dropped after %1 failed confirmations").arg(kAttempts));
        return;
    }
    m_retry->start();
}

void AmplifierController::giveUp(const QString& why)
{
    // The next request starts with five fresh tries; m_requested keeps the dropped state for the
    // listener call below.
    m_failures = 0;
    m_log.write(why);
    setStatus(QStringLiteral("Amfi Açma/Kapamada Problem!"));
    // The schedule learns it first: the message may wait for a click.
    if (listener())
        listener()->amplifierRequestDropped(m_requested);
    m_messages.Mesaj(
        QStringLiteral("Bilgisayar ile Amfi Kontrol Devresi arasında bir iletişim problemi var!\n"
                       "Lütfen bağlantıları ve Amfi Kontrol Devresine elektrik gelip gelmediğini "
                       "kontrol edin."),
        48, QStringLiteral("Hata"));
}

void AmplifierController::onRetry()
{
    m_retry->stop();
    setStatus(QStringLiteral("Tekrar Deniyor..."));
    m_log.write(QStringLiteral("amp retry"));
    // Sends the same state again. The failure count is not reset, so this try belongs to the same
    // five.
    request(m_requested);
}

void AmplifierController::confirmed(bool on)
{
    m_on = on;
    m_failures = 0;
    setButtons(!on, on);
    m_log.write(on ? QStringLiteral("amp confirmed on") : QStringLiteral("amp confirmed off"));
    if (listener())
        listener()->amplifierConfirmed(on);
    // "Off" needs no settling. Index 12 gives 20 s, so the timer runs 20000 ms before the listener
    // hears "ready"; with 0 it hears it at once, within this call.
    const int settle = on ? amplifierSettleSeconds(m_settings.settleIndex) : 0;
    if (settle > 0) {
        m_settle->start(settle * 1000);
        return;
    }
    if (listener())
        listener()->amplifierReady(on);
}

bool AmplifierController::requestInProgress() const
{
    // Settling counts as in progress although the board has confirmed. staysOn() combines this
    // with m_requested: once an "off" has been dropped no timer runs, and an amplifier still on
    // counts as staying on again.
    return m_confirm->isActive() || m_retry->isActive() || m_settle->isActive();
}

void AmplifierController::stopLinkProblemTimer()
{
    // Only the wait for a retry ends here; a reply read or settling wait under way goes on, and
    // the failure count is kept.
    if (m_retry->isActive())
        m_log.write(QStringLiteral("amp retry cancelled by a save"));
    m_retry->stop();
}

void AmplifierController::prepare()
{
    const AmplifierSettings& s = m_settings;
    if (!s.automatic) {
        setButtons(false, false);
        return;
    }
    if (!usbChosen()) {
        // A missing port falls back to COM1 (as if COM1 had been chosen); a missing COM1 is told once more.
        // The messages are shown after the load has put the schedule in step: a message waiting for a
        // click must not hold the bells back.
        QString error;
        // With portIndex 4, COM5 is tried first; if it fails, portIndex becomes 0 and COM1 is
        // tried, and if that fails too the loop ends with two notices.
        for (int number = s.portIndex + 1; !m_serial.prepare(number, &error); number = 1) {
            m_log.write(QStringLiteral("serial port COM%1 missing: %2").arg(number).arg(error));
            m_notices.append(QStringLiteral("Bilgisayarınızda Com %1 portu bulunmamaktadır!").arg(number));
            if (number == 1)
                break;
            m_settings.portIndex = 0;
        }
        if (!m_notices.isEmpty())
            m_notice->start();
    }
    // Only the button that would change the confirmed state is enabled.
    setButtons(!m_on, m_on);
}

void AmplifierController::resetState()
{
    m_on = false;
    m_exitPending = false;
    m_openedBy.clear();
    m_failures = 0;
}

void AmplifierController::closeLink()
{
    // Both are closed whichever is chosen now: choosing USB in prepare() does not close a serial
    // port opened before.
    m_serial.close();
    m_usb.close();
}

} // namespace tanvolet
