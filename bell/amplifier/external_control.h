#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tanvolet {

class Amplifier;
class EventLog;
class SettingsStore;
class Timer;
class TimerFactory;

// The schedule's "hold due bells back" flag, as the external value reads and sets it.
struct BellHold
{
    std::function<bool()> held;
    std::function<void(bool)> setHeld;
};

// The values another program (Velumo) writes into the per-user settings store, application "Tanvolet",
// section "Velumo", looked at every second (tmrQuartz): "Amfi" = "1" switches the amplifier on as the
// manual button does and is answered with "3", "2" switches it off and is answered with "4";
// "CalaniKesme" = "1" holds due bells back, "2" (or no value) lets them go.
class ExternalControl final : public QObject
{
    Q_OBJECT
public:
    ExternalControl(
        Amplifier& amplifier, SettingsStore& settings, TimerFactory& timers, EventLog& log, BellHold hold);
    ~ExternalControl() override;

    void start();
    void stop();

private:
    void tick();

    Amplifier& m_amplifier;
    SettingsStore& m_settings;
    EventLog& m_log;
    BellHold m_hold;
    std::unique_ptr<Timer> m_timer;
    // The settings' revision when an answer could not be written: the value is not acted on again until then.
    std::optional<QByteArray> m_unanswered;
};

} // namespace tanvolet
