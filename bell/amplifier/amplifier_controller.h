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
struct MainState;

// Switching the amplifier through the relay board with confirmation: each request sends the command,
// reads the answer 200 ms later, and retries every 10 s until the board confirms; the fifth failed read in a
// row tells the user and drops the request. After "on" is confirmed the settling time is waited (a timer,
// nothing blocks) before the schedule goes on. The serial link serves COM1 to COM20, the USB link "USB".
class AmplifierController final : public QObject, public Amplifier
{
    Q_OBJECT
public:
    AmplifierController(MainState& state, TimerFactory& timers, EventLog& log, MessageService& messages,
        RelayLink& serial, RelayLink& usb);
    ~AmplifierController() override;

    void AnfiAc() override { request(true); }
    void AnfiKapat() override { request(false); }
    void AnfiyiAcDugmesi() override;
    void AnfiyiKapatDugmesi() override;
    void closeLink() override;

    // Prepares the chosen port and the two buttons (the automatic-amplifier box was clicked, the port was
    // chosen, or the settings were loaded).
    void prepare();

    // A request waits for its answer, its retry or its settling time.
    bool requestInProgress() const;

    bool acButtonEnabled() const { return m_acEnabled; }
    bool kapatButtonEnabled() const { return m_kapatEnabled; }

Q_SIGNALS:
    void statusChanged(const QString& text);
    void buttonsChanged(bool acEnabled, bool kapatEnabled);

private:
    void request(bool on);
    void onConfirmRead();
    void onRetry();
    void confirmed(bool on);
    void setButtons(bool ac, bool kapat);
    void setStatus(const QString& text);
    bool usbChosen() const;
    RelayLink& link();

    MainState& m_state;
    EventLog& m_log;
    MessageService& m_messages;
    RelayLink& m_serial;
    RelayLink& m_usb;
    std::unique_ptr<Timer> m_confirm;
    std::unique_ptr<Timer> m_retry;
    std::unique_ptr<Timer> m_settle;
    std::unique_ptr<Timer> m_notice; // shows the port messages once the load is over
    QStringList m_notices;
    bool m_acEnabled = false;
    bool m_kapatEnabled = false;
};

// Seconds of the settling wait for a list index of cmbAmfiBekleme ("0" to "10", "15" ... "50").
int amplifierSettleSeconds(int index);

} // namespace tanvolet
