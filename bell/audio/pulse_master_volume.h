#pragma once

#include "bell/audio/master_volume.h"

#include <chrono>
#include <memory>

namespace tanvolet {

// The default sink of the sound server, through libpulse (PulseAudio, or PipeWire's pipewire-pulse). The
// server is the one libpulse finds (PULSE_SERVER, else the user's runtime folder); none is ever started.
// The loop runs only inside a call and only until the call's deadline, so a server that hangs costs one
// timeout and never the UI thread. The connection is kept between calls; one that the server closed (it
// restarted) is replaced within the same call, and one that timed out is dropped.
class PulseMasterVolume final : public MasterVolume
{
public:
    enum class Reach {
        Answered,
        NoServer, // nothing listens, or the server refused us
        NoAnswer, // something listens but did not answer in time
    };

    explicit PulseMasterVolume(std::chrono::milliseconds timeout = std::chrono::seconds(1));
    ~PulseMasterVolume() override;

    // Connects when not connected, within the timeout.
    Reach reach();

    std::optional<int> level() override;
    bool setLevel(int level) override;
    QString backendName() const override { return QStringLiteral("pulse"); }

private:
    struct Connection;

    std::chrono::milliseconds m_timeout;
    std::unique_ptr<Connection> m_connection;
};

} // namespace tanvolet
