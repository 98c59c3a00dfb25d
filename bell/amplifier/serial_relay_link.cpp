/*
 * Sends one-character commands over a serial port and hands back whatever bytes have arrived.
 * prepare() picks the port number and opens it; send() opens it again if it was closed since, so a
 * lost port recovers at the next request. The error handler may close the port in the middle of
 * another call, which is why send() checks it again after writing.
 */
#include "bell/amplifier/serial_relay_link.h"

#include "common/platform/event_log.h"
#include "common/platform/settings_store.h"

#include <QMetaEnum>

namespace tanvolet {

QString serialDevicePath(const SettingsStore& settings, int portNumber)
{
    // COM3 looks up the key "COM3" and without an entry gives /dev/ttyS2.
    return settings.value(QStringLiteral("Tanvolet"), QStringLiteral("SeriPort"),
        QStringLiteral("COM%1").arg(portNumber), QStringLiteral("/dev/ttyS%1").arg(portNumber - 1));
}

QStringList comPortList(const SettingsStore& settings)
{
    QStringList list;
    // Entry i is COM(i+1), so COM20 stands at 19 and "USB" falls on kUsbPortIndex; the stored
    // index relies on this order.
    for (int n = 1; n <= kUsbPortIndex; ++n)
        list.append(QStringLiteral("COM%1 (%2)").arg(n).arg(serialDevicePath(settings, n)));
    list.append(QStringLiteral("USB"));
    return list;
}

SerialRelayLink::SerialRelayLink(SettingsStore& settings, EventLog& log)
    : m_settings(settings)
    , m_log(log)
{
    // A timeout is no loss: reply() polls with a zero wait and causes one whenever nothing has
    // arrived. A failed opening also lands here with the port closed, and open() logs that itself.
    QObject::connect(
        &m_port, &QSerialPort::errorOccurred, &m_port, [this](QSerialPort::SerialPortError error) {
            // The device went away, hung up or broke: close it, or a hung-up tty keeps its read notifier
            // firing. The next request opens it again, under the name the mapping then gives.
            if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !m_port.isOpen())
                return;
            m_log.write(QStringLiteral("serial port %1 lost: %2")
                            .arg(m_path,
                                QString::fromLatin1(
                                    QMetaEnum::fromType<QSerialPort::SerialPortError>().valueToKey(error))));
            m_port.close();
        });
}

bool SerialRelayLink::prepare(int portNumber, QString* error)
{
    // QSerialPort cannot be opened while open, and the new number may mean another device.
    close();
    m_number = portNumber < 1 ? 1 : portNumber;
    m_path = serialDevicePath(m_settings, m_number);
    return open(error);
}

bool SerialRelayLink::open(QString* error)
{
    // The mapping is read at every opening: an adapter plugged back may have come under another name.
    m_path = serialDevicePath(m_settings, m_number);
    m_port.setPortName(m_path);
    m_port.setBaudRate(QSerialPort::Baud9600);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    if (m_port.open(QIODevice::ReadWrite)) {
        m_log.write(QStringLiteral("serial port COM%1 open: %2").arg(m_number).arg(m_path));
        return true;
    }
    const QString reason = QStringLiteral("%1: %2").arg(m_path, m_port.errorString());
    m_log.write(QStringLiteral("serial port COM%1 not opened: %2").arg(m_number).arg(reason));
    // send() passes no error text, so the pointer may be null.
    if (error)
        *error = reason;
    return false;
}

bool SerialRelayLink::send(bool on)
{
    if (!m_port.isOpen() && !open(nullptr))
        return false;
    const char command = on ? '2' : '6';
    // flush() also returns false when it had nothing to write, so that alone is no failure; only
    // an error beside it is.
    if (m_port.write(&command, 1) != 1 || (!m_port.flush() && m_port.error() != QSerialPort::NoError)
        || !m_port.isOpen()) {
        m_log.write(QStringLiteral("serial write failed on %1: %2").arg(m_path, m_port.errorString()));
        // Closing makes the next send() open the port afresh instead of writing to a broken one.
        m_port.close();
        return false;
    }
    return true;
}

QString SerialRelayLink::reply()
{
    if (!m_port.isOpen())
        return {};
    // Take what the driver holds now, without waiting.
    m_port.waitForReadyRead(0);
    // Takes everything received since the last read. An answer that missed its read joins the next
    // one: "1" and "1" come back as "11".
    return QString::fromLatin1(m_port.readAll());
}

void SerialRelayLink::close()
{
    if (m_port.isOpen())
        m_port.close();
}

} // namespace tanvolet
