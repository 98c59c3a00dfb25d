/*
 * Simulates a serial relay board without hardware: two linked pseudo-terminals carry bytes between
 * the program and an emulator that records what it gets and answers unless silent. The pair has to
 * be started before the emulator opens its end, because the device links exist only once socat has
 * made them. Answers come from the Qt event loop, so a test must keep it running while it waits.
 */
#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <QtTest/QTest>

namespace tanvolet::test {

// socat joining two pseudo-terminals: the program's end (ttyA) and the board's end (ttyB).
class PtyPair
{
public:
    explicit PtyPair(const QString& dir)
        : m_dir(dir)
    { }
    ~PtyPair() { stop(); }
    bool start()
    {
        m_socat.start(
            "socat", { "pty,raw,echo=0,link=" + programEnd(), "pty,raw,echo=0,link=" + boardEnd() });
        // Polls up to 100 times, 20 ms apart, so about 2 seconds; a socat that cannot start also
        // ends in false here.
        for (int i = 0; i < 100; ++i) {
            if (QFileInfo::exists(programEnd()) && QFileInfo::exists(boardEnd()))
                return true;
            QTest::qWait(20);
        }
        return false;
    }
    void stop()
    {
        if (m_socat.state() != QProcess::NotRunning) {
            m_socat.terminate();
            m_socat.waitForFinished(3000);
        }
    }
    QString programEnd() const { return m_dir + "/ttyA"; }
    QString boardEnd() const { return m_dir + "/ttyB"; }

private:
    QString m_dir;
    QProcess m_socat;
};

// The relay board: answers "2" with "1" and "6" with "0", or as told.
class BoardEmulator
{
public:
    QString answerOn = "1";
    QString answerOff = "0";
    int delayMs = 0;
    bool silent = false;
    QByteArray received;

    bool open(const QString& path)
    {
        m_port.setPortName(path);
        m_port.setBaudRate(QSerialPort::Baud9600);
        if (!m_port.open(QIODevice::ReadWrite))
            return false;
        QObject::connect(&m_port, &QSerialPort::readyRead, &m_port, [this] {
            const QByteArray bytes = m_port.readAll();
            received += bytes;
            for (char c : bytes) {
                if (silent)
                    continue;
                // Any byte but '2' gets answerOff, so with the defaults "26" is answered "10". The
                // answer is fixed now: changing answerOn later does not alter one still waiting
                // for its delay.
                const QByteArray answer = (c == '2' ? answerOn : answerOff).toLatin1();
                QTimer::singleShot(delayMs, &m_port, [this, answer] {
                    m_port.write(answer);
                    m_port.flush();
                });
            }
        });
        return true;
    }
    void close() { m_port.close(); }

private:
    QSerialPort m_port;
};

} // namespace tanvolet::test
