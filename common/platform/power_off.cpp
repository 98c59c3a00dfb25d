/*
 * Launches the power-off program as a child process and reports its fate to the event log. start()
 * returns once the launch is under way; the end arrives later through the signals connected in the
 * constructor, so the event loop must run. stop() and the destructor both kill the child, but only
 * stop() leaves its end to be logged.
 */
#include "common/platform/power_off.h"

#include "common/platform/event_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tanvolet {

ProgramPowerOffLauncher::ProgramPowerOffLauncher(QString program, EventLog& log)
    : m_program(std::move(program))
    , m_log(log)
{
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardInputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const QString said = QString::fromUtf8(m_process.readAll()).trimmed();
        const QString saidPart = said.isEmpty() ? QString() : QStringLiteral(": ") + said;
        // A killed process reports a crash exit, so this case has to come before the exit status
        // is looked at.
        if (m_stopped) {
            m_log.write(QStringLiteral("power-off program stopped before it ended%1").arg(saidPart));
            return;
        }
        m_log.write(QStringLiteral("power-off program ended (%1)%2")
                        .arg(status == QProcess::NormalExit ? QStringLiteral("exit code %1").arg(code)
                                                            : QStringLiteral("crashed"),
                            saidPart));
    });
    // A program that never started emits no finished(), so that error is logged here; a crash also
    // emits finished() and would otherwise be logged twice.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            m_log.write(QStringLiteral("power-off program could not start: %1").arg(m_process.errorString()));
    });
}

ProgramPowerOffLauncher::~ProgramPowerOffLauncher()
{
    // The bell program ends while the power-off program still asks (the user cancelled): it stops asking.
    if (m_process.state() != QProcess::NotRunning) {
        // Disconnected first, because waitForFinished() can emit finished() and the handler would
        // run in the middle of destruction. The wait is limited to one second.
        m_process.disconnect(this);
        m_process.kill();
        m_process.waitForFinished(1000);
    }
}

QString ProgramPowerOffLauncher::besideExecutable()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kapamat"));
}

bool ProgramPowerOffLauncher::running() const
{
    return m_process.state() != QProcess::NotRunning;
}

void ProgramPowerOffLauncher::stop()
{
    if (m_process.state() != QProcess::NotRunning) {
        // Set before the kill, so the finished() handler finds it whenever the end is reported.
        m_stopped = true;
        m_process.kill();
    }
}

bool ProgramPowerOffLauncher::start(QString* error)
{
    const QFileInfo program(m_program);
    if (!program.isFile() || !program.isExecutable()) {
        if (error)
            *error = QStringLiteral("%1 is missing or not executable").arg(m_program);
        return false;
    }
    m_stopped = false;
    // The absolute path keeps QProcess from searching PATH for a bare name. A failure it notices
    // at once leaves the state at NotRunning; a later one reaches only the log.
    m_process.start(program.absoluteFilePath(), {});
    if (m_process.state() == QProcess::NotRunning) {
        if (error)
            *error = m_process.errorString();
        return false;
    }
    return true;
}

} // namespace tanvolet
