#pragma once

#include <QByteArray>
#include <memory>

namespace tanvolet {

// The few HID calls the USB relay link makes; hidapi in the program, a fake in tests.
class HidBackend
{
public:
    virtual ~HidBackend() = default;
    virtual bool open(unsigned short vendorId, unsigned short productId) = 0;
    virtual bool isOpen() const = 0;
    // Writes one output report (byte 0 is the report ID); the bytes written or -1.
    virtual int write(const QByteArray& report) = 0;
    // One input report that has arrived, data bytes only (no report ID); empty when none is waiting.
    virtual QByteArray readPending() = 0;
    virtual void close() = 0;
};

// hidapi over hidraw.
std::unique_ptr<HidBackend> makeHidapiBackend();

} // namespace tanvolet
