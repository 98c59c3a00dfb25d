#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest/QTest>
#include <csignal>
#include <optional>

namespace tanvolet::test {

// A private PulseAudio daemon with one stereo null sink as its default sink, reached through a socket in a
// temp folder. Nothing of the user's session is touched.
class PulseServer
{
public:
    explicit PulseServer(const QString& dir)
        : m_dir(dir)
    { }
    ~PulseServer() { kill(); }

    QString socket() const { return m_dir + "/native"; }
    // The null sink, the default one; "<sink>.monitor" is the source that hears what it plays.
    static QString sink() { return QStringLiteral("tanvolet_test"); }
    static bool installed()
    {
        return !QStandardPaths::findExecutable("pulseaudio").isEmpty()
            && !QStandardPaths::findExecutable("pactl").isEmpty();
    }

    // Starts the daemon and waits until it answers pactl; empty on success, else why not.
    QString start()
    {
        const QString pulseaudio = QStandardPaths::findExecutable("pulseaudio");
        if (pulseaudio.isEmpty())
            return "pulseaudio is not installed (scripts/install-deps.sh installs it)";
        if (QStandardPaths::findExecutable("pactl").isEmpty())
            return "pactl is not installed (scripts/install-deps.sh installs pulseaudio-utils)";
        QDir().mkpath(m_dir + "/home");
        QDir().mkpath(m_dir + "/run");
        QFile::setPermissions(
            m_dir + "/run", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile script(m_dir + "/server.pa");
        if (!script.open(QIODevice::WriteOnly))
            return "cannot write " + script.fileName();
        script.write("load-module module-null-sink sink_name=" + sink().toUtf8()
            + " channels=2 channel_map=front-left,front-right\n"
              "load-module module-native-protocol-unix auth-anonymous=1 socket="
            + socket().toUtf8() + "\nset-default-sink " + sink().toUtf8() + "\n");
        script.close();

        m_daemon.setProcessEnvironment(environment());
        m_daemon.setStandardOutputFile(m_dir + "/pulseaudio.log", QIODevice::Append);
        m_daemon.setStandardErrorFile(m_dir + "/pulseaudio.log", QIODevice::Append);
        // Root is warned about but served; no pid file, no realtime or CPU-limit watchdog (the daemon is
        // stopped on purpose), no shared memory (containers may have little), and the script replaces the
        // default one.
        m_daemon.start(pulseaudio,
            { "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=false", "--no-cpu-limit=true",
                "--realtime=false", "--high-priority=false", "--disable-shm=true", "--log-target=stderr",
                "-F", script.fileName() });
        if (!m_daemon.waitForStarted(5000))
            return "pulseaudio did not start: " + m_daemon.errorString();
        for (int i = 0; i < 200; ++i) {
            if (m_daemon.state() == QProcess::NotRunning)
                return "pulseaudio ended:\n" + QString::fromUtf8(readLog());
            if (QFileInfo::exists(socket()) && pactl({ "info" }))
                return {};
            QTest::qWait(50);
        }
        return "pulseaudio did not answer:\n" + QString::fromUtf8(readLog());
    }

    void kill()
    {
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    // The daemon keeps its socket but answers nothing until resumed.
    void pause() { sendSignal(SIGSTOP); }
    void resume() { sendSignal(SIGCONT); }

    // pactl against this daemon; its output, or nullopt when it failed.
    std::optional<QString> pactl(const QStringList& arguments) const
    {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStandardPaths::findExecutable("pactl"), arguments);
        if (!process.waitForFinished(5000) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    // The raw volumes of the default sink's two channels, as pactl reads them.
    std::optional<std::pair<quint32, quint32>> sinkVolume() const
    {
        const std::optional<QString> text = pactl({ "get-sink-volume", "@DEFAULT_SINK@" });
        if (!text)
            return std::nullopt;
        const QRegularExpression left("front-left: (\\d+) /");
        const QRegularExpression right("front-right: (\\d+) /");
        const QRegularExpressionMatch l = left.match(*text);
        const QRegularExpressionMatch r = right.match(*text);
        if (!l.hasMatch() || !r.hasMatch())
            return std::nullopt;
        return std::pair(l.captured(1).toUInt(), r.captured(1).toUInt());
    }

    bool setSinkVolume(quint32 left, quint32 right) const
    {
        return pactl({ "set-sink-volume", "@DEFAULT_SINK@", QString::number(left), QString::number(right) })
            .has_value();
    }

private:
    void sendSignal(int number)
    {
        // Never pid 0: that would be the test's own process group.
        if (m_daemon.processId() > 0)
            ::kill(pid_t(m_daemon.processId()), number);
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "PULSE_COOKIE", "PULSE_RUNTIME_PATH" })
            env.remove(name);
        env.insert("HOME", m_dir + "/home");
        env.insert("XDG_CONFIG_HOME", m_dir + "/home/.config");
        env.insert("XDG_RUNTIME_DIR", m_dir + "/run");
        // A bus that is not there: no D-Bus daemon is ever launched for the test.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_dir + "/no-bus");
        env.insert("PULSE_SERVER", "unix:" + socket());
        env.insert("LC_ALL", "C");
        return env;
    }
    QByteArray readLog() const
    {
        QFile log(m_dir + "/pulseaudio.log");
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    QString m_dir;
    QProcess m_daemon;
};

} // namespace tanvolet::test
