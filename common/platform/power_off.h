#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

namespace tanvolet {

class EventLog;

// Starts the power-off program. The bell program holds no right to switch the machine off itself: the
// power-off program asks the system's login manager, which decides.
class PowerOffLauncher
{
public:
    virtual ~PowerOffLauncher() = default;
    // Whether a copy started here still runs.
    virtual bool running() const = 0;
    // Starts a copy; false, with the reason, when it could not be started.
    virtual bool start(QString* error) = 0;
    // Ends the copy that runs (the user keeps the computer on after all); does not wait for it.
    virtual void stop() = 0;
};

// Runs the program at a path (normally `kapamat` beside the bell program) with no arguments, not waiting
// for it; what it prints is written to the event log when it ends.
class ProgramPowerOffLauncher final : public QObject, public PowerOffLauncher
{
    Q_OBJECT
public:
    ProgramPowerOffLauncher(QString program, EventLog& log);
    ~ProgramPowerOffLauncher() override;
    // `kapamat` in the folder of the running executable.
    static QString besideExecutable();

    bool running() const override;
    bool start(QString* error) override;
    void stop() override;

private:
    QString m_program;
    EventLog& m_log;
    QProcess m_process;
    // The copy that runs was ended by stop(): its end is no crash.
    bool m_stopped = false;
};

} // namespace tanvolet
