#pragma once

#include <QString>

namespace tanvolet {

// The wire to the relay board: send "on" or "off", later take whatever the board answered.
class RelayLink
{
public:
    virtual ~RelayLink() = default;
    // Makes the link ready for port number (1 for COM1 ...); false with error set when the port cannot be
    // opened. Links without ports accept any number.
    virtual bool prepare(int portNumber, QString* error) = 0;
    // Sends the switching command; false when it could not be sent (the request is then retried).
    virtual bool send(bool on) = 0;
    // The answer now, as text: "1" on, "0" off, anything else (empty, "11") confirms nothing. Never waits.
    virtual QString reply() = 0;
    virtual void close() = 0;
};

} // namespace tanvolet
