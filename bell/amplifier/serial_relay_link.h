#pragma once

#include "bell/amplifier/relay_link.h"

#include <QSerialPort>
#include <QStringList>

namespace tanvolet {

class EventLog;
class SettingsStore;

// The relay board on a serial port: 9600 baud, 8 data bits, no parity, 1 stop bit; one-character commands
// "2" (on) and "6" (off); the board answers "1" or "0". "COMn" is mapped to a device path by the per-user
// settings store (application "Tanvolet", section "SeriPort", key "COMn"; default /dev/ttyS<n-1>). A port
// that fails (a USB adapter pulled out) is closed and opened again at the next request.
class SerialRelayLink final : public RelayLink
{
public:
    SerialRelayLink(SettingsStore& settings, EventLog& log);

    bool prepare(int portNumber, QString* error) override;
    bool send(bool on) override;
    QString reply() override;
    void close() override;

    bool isOpen() const { return m_port.isOpen(); }

private:
    bool open(QString* error);

    SettingsStore& m_settings;
    EventLog& m_log;
    QSerialPort m_port;
    int m_number = 1;
    QString m_path;
};

// The device path of COMn.
QString serialDevicePath(const SettingsStore& settings, int portNumber);
// The port list as the settings page shows it: "COM1 (/dev/ttyS0)" ... "COM20 (...)", then "USB".
QStringList comPortList(const SettingsStore& settings);

inline constexpr int kUsbPortIndex = 20;

} // namespace tanvolet
