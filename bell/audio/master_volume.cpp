#include "bell/audio/master_volume.h"

#include "bell/audio/alsa_master_volume.h"
#include "bell/audio/pulse_master_volume.h"

#include <algorithm>

namespace tanvolet {

namespace master_volume {

namespace {

constexpr std::int64_t kPulseFull = 0x10000; // PA_VOLUME_NORM

// value × numerator / denominator, rounded half up; all three non-negative.
std::int64_t scaleRounded(std::int64_t value, std::int64_t numerator, std::int64_t denominator)
{
    return (2 * value * numerator + denominator) / (2 * denominator);
}

} // namespace

int channelFromLevel(int level)
{
    // level × 6553.5 = level × 13107 / 2, and an odd level's half rounds up.
    return (std::clamp(level, 0, kMaxLevel) * 13107 + 1) / 2;
}

int levelFromChannel(int channel)
{
    return std::clamp(channel, 0, kFullChannel) * 2 / 13107;
}

std::uint32_t pulseVolumeFromLevel(int level)
{
    return std::uint32_t(scaleRounded(channelFromLevel(level), kPulseFull, kFullChannel));
}

int levelFromPulseVolume(std::uint32_t volume)
{
    const std::int64_t capped = std::min<std::int64_t>(volume, kPulseFull);
    return levelFromChannel(int(scaleRounded(capped, kFullChannel, kPulseFull)));
}

long mixerValueFromLevel(int level, long min, long max)
{
    if (max <= min)
        return min;
    const std::int64_t range = std::int64_t(max) - min;
    // Rounded up: a step below the level's value would read back as the level under it.
    return long(min + (channelFromLevel(level) * range + kFullChannel - 1) / kFullChannel);
}

int levelFromMixerValue(long value, long min, long max)
{
    if (max <= min)
        return 0;
    const std::int64_t range = std::int64_t(max) - min;
    const std::int64_t above = std::clamp<std::int64_t>(std::int64_t(value) - min, 0, range);
    return levelFromChannel(int(scaleRounded(above, kFullChannel, range)));
}

} // namespace master_volume

namespace {

class NoMasterVolume final : public MasterVolume
{
public:
    std::optional<int> level() override { return std::nullopt; }
    bool setLevel(int) override { return false; }
    QString backendName() const override { return QStringLiteral("none"); }
};

} // namespace

std::unique_ptr<MasterVolume> createMasterVolume()
{
    auto pulse = std::make_unique<PulseMasterVolume>();
    // A server that is there but slow stays the choice: on such a machine ALSA's "default" leads to the same
    // server, and its plugin would wait for it without a bound.
    if (pulse->reach() != PulseMasterVolume::Reach::NoServer)
        return pulse;
    auto alsa = std::make_unique<AlsaMasterVolume>();
    if (alsa->level())
        return alsa;
    return std::make_unique<NoMasterVolume>();
}

} // namespace tanvolet
