/*
 * Implements the HID calls on hidapi, holding at most one open device; a null m_device means
 * closed, and calls then fail or return nothing.
 */
#include "bell/amplifier/hid_backend.h"

#include <hidapi.h>

namespace tanvolet {

namespace {

class HidapiBackend final : public HidBackend
{
public:
    // If hid_init() fails, m_ready stays false and every open() reports failure.
    HidapiBackend() { m_ready = hid_init() == 0; }
    ~HidapiBackend() override
    {
        // The device must be closed before hid_exit() shuts the library down.
        close();
        if (m_ready)
            hid_exit();
    }
    bool open(unsigned short vendorId, unsigned short productId) override
    {
        // Releases the device held before, whose handle would otherwise be lost.
        close();
        if (m_ready)
            m_device = hid_open(vendorId, productId, nullptr);
        return m_device != nullptr;
    }
    bool isOpen() const override { return m_device != nullptr; }
    int write(const QByteArray& report) override
    {
        if (!m_device)
            return -1;
        return hid_write(m_device, reinterpret_cast<const unsigned char*>(report.constData()),
            static_cast<size_t>(report.size()));
    }
    QByteArray readPending() override
    {
        if (!m_device)
            return {};
        unsigned char buffer[64];
        // A timeout of 0 returns at once. No report (0) and a read error (-1) both come back as an
        // empty array.
        const int n = hid_read_timeout(m_device, buffer, sizeof buffer, 0);
        return n > 0 ? QByteArray(reinterpret_cast<const char*>(buffer), n) : QByteArray();
    }
    void close() override
    {
        if (m_device)
            hid_close(m_device);
        m_device = nullptr;
    }

private:
    bool m_ready = false;
    hid_device* m_device = nullptr;
};

} // namespace

std::unique_ptr<HidBackend> makeHidapiBackend()
{
    return std::make_unique<HidapiBackend>();
}

} // namespace tanvolet
