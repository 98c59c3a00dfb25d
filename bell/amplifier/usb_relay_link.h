#pragma once

#include "bell/amplifier/relay_link.h"

#include <QByteArray>

namespace tanvolet {

class EventLog;
class HidBackend;

// The relay board as a USB HID device (vendor 0x2268, product 0x07D2). A request connects, writes one
// 9-byte output report (report ID 0, then the relay pattern); the reply is byte 1 of the last input report
// (1 on, 0 off), after which the link disconnects. The last input report is kept between requests.
class UsbRelayLink final : public RelayLink
{
public:
    UsbRelayLink(HidBackend& hid, EventLog& log);

    bool prepare(int, QString*) override { return true; }
    bool send(bool on) override;
    QString reply() override;
    void close() override;

private:
    HidBackend& m_hid;
    EventLog& m_log;
    QByteArray m_bufferIn = QByteArray(9, 0);
};

inline constexpr unsigned short kRelayVendorId = 0x2268;
inline constexpr unsigned short kRelayProductId = 0x07D2;

// The output report of a request: report ID 0 and the eight relay bytes.
QByteArray usbRelayReport(bool on);

} // namespace tanvolet
