/*
 * Confirms each request after a fixed 200 ms without sending anything, so no retry or failure path
 * exists here. request() notes the wanted state and starts m_reply, confirm() writes the result
 * into the shared MainState and tells the listener, and m_settle ends the sequence.
 */
#include "bell/amplifier/confirming_amplifier.h"

#include "bell/engine/bell_settings.h"
#include "bell/startup/main_state.h"
#include "common/platform/event_log.h"
#include "common/platform/timer.h"

namespace tanvolet {

namespace {
constexpr int kReplyMs = 200;
}

int amplifierSettleSeconds(int index)
{
    // The settling list is looked up in the same table as the bell durations, so a change there
    // changes this wait too.
    return bellDurationSeconds(index);
}

ConfirmingAmplifier::ConfirmingAmplifier(MainState& state, TimerFactory& timers, EventLog& log)
    : m_state(state)
    , m_log(log)
    , m_reply(timers.createTimer())
    , m_settle(timers.createTimer())
{
    m_reply->setSingleShot(true);
    m_reply->setInterval(kReplyMs);
    m_settle->setSingleShot(true);
    // This class is no QObject, so the timer itself is the context: the connection ends with the
    // timer, which this object owns.
    QObject::connect(m_reply.get(), &Timer::timeout, m_reply.get(), [this] { confirm(); });
    QObject::connect(m_settle.get(), &Timer::timeout, m_settle.get(), [this] {
        if (listener())
            listener()->amplifierReady();
    });
}

ConfirmingAmplifier::~ConfirmingAmplifier() = default;

void ConfirmingAmplifier::AnfiyiAcDugmesi()
{
    m_state.AmfiyiAcan = QStringLiteral("AcDugmesi");
    request(true);
}

void ConfirmingAmplifier::AnfiyiKapatDugmesi()
{
    m_state.AmfiyiAcan.clear();
    request(false);
}

void ConfirmingAmplifier::request(bool on)
{
    m_requested = on;
    m_state.statusText = on ? QStringLiteral("Amfi Açılıyor...") : QStringLiteral("Amfi Kapanıyor...");
    m_log.write(on ? QStringLiteral("amp on") : QStringLiteral("amp off"));
    // A new request ends the settling wait of the one before, whose "ready" no longer applies.
    m_settle->stop();
    m_reply->start();
}

void ConfirmingAmplifier::confirm()
{
    // Reads m_requested only now, so of two requests within the 200 ms the later one is confirmed.
    // The state is stored before the listener is called.
    m_state.AnfiAcik = m_requested;
    m_state.AmfiDenemeSayisi = 0;
    m_log.write(m_requested ? QStringLiteral("amp confirmed on") : QStringLiteral("amp confirmed off"));
    if (listener())
        listener()->amplifierConfirmed(m_requested);
    const int settle = m_requested ? amplifierSettleSeconds(m_state.models.settings.cmbAmfiBekleme) : 0;
    // "Off" and index 0 start the timer with 0 ms, so both go through the same path.
    m_settle->start(settle * 1000);
}

} // namespace tanvolet
