#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace tanvolet {

// The master level of the machine's default sound output, in the eleven steps of the "Bilgisayarın Genel
// Sesi" slider. Calls return within about a second, whatever the sound system does.
class MasterVolume
{
public:
    virtual ~MasterVolume() = default;
    // 0..10 from the left channel of the default output, nullopt when no mixer answers.
    virtual std::optional<int> level() = 0;
    // Both channels to level 0..10 (a level outside is clamped); false when no mixer answers.
    virtual bool setLevel(int level) = 0;
    // "pulse", "alsa" or "none", for the event log.
    virtual QString backendName() const = 0;
};

// The sound server's default sink when a server is there (PulseAudio, or PipeWire through pipewire-pulse),
// else ALSA's "default" mixer when it has a playback volume, else one that never answers.
std::unique_ptr<MasterVolume> createMasterVolume();

// How a level maps to a channel's value. A channel runs from 0 to 65535; each level is a tenth of that.
namespace master_volume {

inline constexpr int kMaxLevel = 10;
inline constexpr int kFullChannel = 65535;

// Level (clamped to 0..10) to a channel value: level × 6553.5, rounded; 10 gives 65535.
int channelFromLevel(int level);
// Channel value (clamped to 0..65535) to a level: value / 6553.5, rounded down.
int levelFromChannel(int channel);

// The sound server's volumes, where PA_VOLUME_NORM (0x10000) is the full channel. Its scale is finer than
// 0..65535, so a level written reads back as the same level.
std::uint32_t pulseVolumeFromLevel(int level);
// Louder than PA_VOLUME_NORM reads as 10.
int levelFromPulseVolume(std::uint32_t volume);

// Raw values of a mixer element whose playback range is min..max. Its steps may be coarse (0..31): a level is
// written as the first step at or above the level's channel value, so that it reads back as that level.
long mixerValueFromLevel(int level, long min, long max);
int levelFromMixerValue(long value, long min, long max);

} // namespace master_volume

} // namespace tanvolet
