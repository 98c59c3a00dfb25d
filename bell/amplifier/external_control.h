#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace tanvolet {

class Amplifier;
class ChangeWatch;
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
// section "Velumo" (tmrQuartz's second job): "Amfi" = "1" switches the amplifier on as the manual button
// does and is answered with "3", "2" switches it off and is answered with "4"; "CalaniKesme" = "1" holds
// due bells back, "2" (or no value) lets them go.
// The values are read when the settings file changes (the watch), at start and every minute in case a
// change was missed, not every second: a program hidden for years must cost nothing between bells.
class ExternalControl final : public QObject
{
    Q_OBJECT
public:
    // How often the values are read without a change seen, in case the watch missed one.
    static constexpr int kSafetyReadMs = 60000;
    // How many values written one after another one read acts on before it waits for the next change.
    static constexpr int kRoundsPerRead = 5;

    ExternalControl(Amplifier& amplifier, SettingsStore& settings, ChangeWatch& watch, TimerFactory& timers,
        EventLog& log, BellHold hold);
    ~ExternalControl() override;

    // Reads and acts on the values at once, then follows their changes.
    void start();
    void stop();
    // The hold flag was set or cleared by someone else (the anthem, a work item): the value last read
    // sets it back as soon as the current handler is over.
    void holdFlagChanged();

private:
    void readValues();
    void applyHold();

    Amplifier& m_amplifier;
    SettingsStore& m_settings;
    EventLog& m_log;
    BellHold m_hold;
    std::unique_ptr<Timer> m_safety;
    std::unique_ptr<Timer> m_reapplyHold;
    bool m_running = false;
    // "CalaniKesme" as last read.
    QString m_holdValue;
    // The settings' revision when an answer could not be written: the value is not acted on again until then.
    std::optional<QByteArray> m_unanswered;
};

} // namespace tanvolet
