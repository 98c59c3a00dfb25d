#pragma once

#include "bell/amplifier/amplifier.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace tanvolet {

class EventLog;
class MessageService;
class RelayLink;
class Timer;
class TimerFactory;

// The three settings the amplifier control works with.
struct AmplifierSettings
{
    bool automatic = false; // automatic switching (also enables the two buttons)
    int portIndex = 0; // "COM1" ... "COM20" (0 to 19), "USB" (20)
    int settleIndex = 0; // of the settling-time list: "0" to "10", "15" ... "50"
};

// Switching the amplifier through the relay board with confirmation: each request sends the command,
// reads the answer 200 ms later, and retries every 10 s until the board confirms; the fifth failed read in a
// row tells the user and drops the request. After "on" is confirmed the settling time is waited (a timer,
// nothing blocks) before the schedule goes on. The serial link serves COM1 to COM20, the USB link "USB".
class AmplifierController final : public QObject, public Amplifier
{
    Q_OBJECT
public:
    AmplifierController(
        TimerFactory& timers, EventLog& log, MessageService& messages, RelayLink& serial, RelayLink& usb);
    ~AmplifierController() override;

    void AnfiAc() override { request(true); }
    void AnfiKapat() override { request(false); }
    void AnfiyiAcDugmesi() override;
    void AnfiyiKapatDugmesi() override;
    void closeLink() override;
    bool isOn() const override { return m_on; }
    bool staysOn() const override { return m_on && !(m_requested == false && requestInProgress()); }
    bool switchedOnByHand() const override { return m_openedBy == QLatin1String("AcDugmesi"); }
    bool exitPending() const override { return m_exitPending; }
    void setExitPending(bool pending) override { m_exitPending = pending; }

    // The state last requested (true = on), the board's last answer, failed confirmations in a row, and
    // "AcDugmesi" when the amplifier was switched on by the button (or its equivalents).
    bool requested() const { return m_requested; }
    QString lastReply() const { return m_reply; }
    int failedAttempts() const { return m_failures; }
    QString openedBy() const { return m_openedBy; }
    // The last status line text this control showed.
    QString statusText() const { return m_statusText; }

    void setSettings(const AmplifierSettings& settings) { m_settings = settings; }
    // The settings in use: the port falls back to COM1 when the chosen one is missing.
    const AmplifierSettings& settings() const { return m_settings; }
    // A new load: nothing is known of the board, nothing waits to end the program.
    void resetState();

    // Prepares the chosen port and the two buttons (the automatic-amplifier box was clicked, the port was
    // chosen, or the settings were loaded).
    void prepare();

    // A request waits for its answer, its retry or its settling time.
    bool requestInProgress() const;
    // A save stops the wait for the next try after a confirmation that did not come.
    void stopLinkProblemTimer();

    bool acButtonEnabled() const { return m_acEnabled; }
    bool kapatButtonEnabled() const { return m_kapatEnabled; }

Q_SIGNALS:
    void statusChanged(const QString& text);
    void buttonsChanged(bool acEnabled, bool kapatEnabled);

private:
    void request(bool on);
    void onConfirmRead();
    void onRetry();
    // Drops the request after the failed attempts: the schedule hears of it, the user is told.
    void giveUp(const QString& why);
    void confirmed(bool on);
    void setButtons(bool ac, bool kapat);
    void setStatus(const QString& text);
    bool usbChosen() const;
    RelayLink& link();

    EventLog& m_log;
    MessageService& m_messages;
    RelayLink& m_serial;
    RelayLink& m_usb;
    std::unique_ptr<Timer> m_confirm;
    std::unique_ptr<Timer> m_retry;
    std::unique_ptr<Timer> m_settle;
    std::unique_ptr<Timer> m_notice; // shows the port messages once the load is over
    QStringList m_notices;
    AmplifierSettings m_settings;
    bool m_on = false; // the board confirmed "on"
    bool m_requested = false;
    QString m_reply;
    int m_failures = 0;
    QString m_openedBy;
    bool m_exitPending = false;
    QString m_statusText;
    bool m_acEnabled = false;
    bool m_kapatEnabled = false;
};

// Seconds of the settling wait for a list index of cmbAmfiBekleme ("0" to "10", "15" ... "50").
int amplifierSettleSeconds(int index);

} // namespace tanvolet
