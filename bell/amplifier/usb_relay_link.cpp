#include "bell/amplifier/usb_relay_link.h"

#include "bell/amplifier/hid_backend.h"
#include "common/platform/event_log.h"

namespace tanvolet {

QByteArray usbRelayReport(bool on)
{
    static const char kOn[9] = { 0, 1, 1, 0, 0, 0, 0, 1, 0 };
    static const char kOff[9] = { 0, 0, 0, 0, 0, 0, 0, 0, 1 };
    return QByteArray(on ? kOn : kOff, 9);
}

UsbRelayLink::UsbRelayLink(HidBackend& hid, EventLog& log)
    : m_hid(hid)
    , m_log(log)
{ }

bool UsbRelayLink::send(bool on)
{
    // Each request connects anew; a missing board is not an error here: its silence fails the confirmation.
    if (!m_hid.isOpen() && !m_hid.open(kRelayVendorId, kRelayProductId))
        m_log.write(QStringLiteral("USB relay board %1:%2 not found")
                        .arg(kRelayVendorId, 4, 16, QLatin1Char('0'))
                        .arg(kRelayProductId, 4, 16, QLatin1Char('0')));
    if (m_hid.isOpen() && m_hid.write(usbRelayReport(on)) < 0)
        m_log.write(QStringLiteral("USB relay board: write failed"));
    return true;
}

QString UsbRelayLink::reply()
{
    for (QByteArray report = m_hid.readPending(); !report.isEmpty(); report = m_hid.readPending()) {
        // Data byte i of the report is byte i + 1 of the input buffer (byte 0 holds the report ID).
        for (qsizetype i = 0; i < report.size() && i + 1 < m_bufferIn.size(); ++i)
            m_bufferIn[i + 1] = report[i];
    }
    close();
    return QString::number(static_cast<unsigned char>(m_bufferIn[1]));
}

void UsbRelayLink::close()
{
    m_hid.close();
}

} // namespace tanvolet
