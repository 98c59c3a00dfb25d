#include "bell/audio/master_volume.h"

#include <gtest/gtest.h>

using namespace tanvolet;
namespace mv = tanvolet::master_volume;

namespace {

TEST(MasterVolumeMapping, LevelsAndChannelValues)
{
    const struct
    {
        int level;
        int channel;
    } toChannel[] = { { -1, 0 }, { 0, 0 }, { 1, 6554 }, { 2, 13107 }, { 5, 32768 }, { 9, 58982 },
        { 10, 65535 }, { 11, 65535 } };
    for (const auto& c : toChannel)
        EXPECT_EQ(mv::channelFromLevel(c.level), c.channel) << c.level;

    const struct
    {
        int channel;
        int level;
    } toLevel[] = { { -5, 0 }, { 0, 0 }, { 6553, 0 }, { 6554, 1 }, { 13106, 1 }, { 13107, 2 }, { 32767, 4 },
        { 32768, 5 }, { 58981, 8 }, { 58982, 9 }, { 65534, 9 }, { 65535, 10 }, { 70000, 10 } };
    for (const auto& c : toLevel)
        EXPECT_EQ(mv::levelFromChannel(c.channel), c.level) << c.channel;
}

TEST(MasterVolumeMapping, PulseVolumesTakeNormAsTheFullChannel)
{
    const struct
    {
        int level;
        quint32 volume;
    } toVolume[] = { { 0, 0 }, { 1, 6554 }, { 5, 32769 }, { 10, 65536 }, { 12, 65536 } };
    for (const auto& c : toVolume)
        EXPECT_EQ(mv::pulseVolumeFromLevel(c.level), c.volume) << c.level;

    const struct
    {
        quint32 volume;
        int level;
    } toLevel[] = { { 0, 0 }, { 6553, 0 }, { 6554, 1 }, { 32767, 4 }, { 32768, 5 }, { 65535, 9 },
        { 65536, 10 }, { 98304, 10 }, { 0x7fffffffU, 10 } };
    for (const auto& c : toLevel)
        EXPECT_EQ(mv::levelFromPulseVolume(c.volume), c.level) << c.volume;

    for (int level = 0; level <= mv::kMaxLevel; ++level)
        EXPECT_EQ(mv::levelFromPulseVolume(mv::pulseVolumeFromLevel(level)), level) << level;
}

TEST(MasterVolumeMapping, MixerStepsReadBackAsTheLevelWritten)
{
    // A coarse element: level 1 is step 4, since step 3 (the nearest) reads as 0.
    EXPECT_EQ(mv::mixerValueFromLevel(1, 0, 31), 4);
    EXPECT_EQ(mv::levelFromMixerValue(3, 0, 31), 0);

    const struct
    {
        long min;
        long max;
    } ranges[] = { { 0, 31 }, { 0, 87 }, { 0, 255 }, { 0, 65536 }, { -64, 63 }, { 100, 2100 } };
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max);
        EXPECT_EQ(mv::mixerValueFromLevel(0, r.min, r.max), r.min);
        EXPECT_EQ(mv::mixerValueFromLevel(10, r.min, r.max), r.max);
        EXPECT_EQ(mv::levelFromMixerValue(r.min - 1, r.min, r.max), 0);
        EXPECT_EQ(mv::levelFromMixerValue(r.max + 1, r.min, r.max), 10);
        for (int level = 0; level <= mv::kMaxLevel; ++level)
            EXPECT_EQ(
                mv::levelFromMixerValue(mv::mixerValueFromLevel(level, r.min, r.max), r.min, r.max), level)
                << level;
    }
}

} // namespace
