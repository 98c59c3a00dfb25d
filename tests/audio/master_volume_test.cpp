/*
 * Exercises the master volume, levels 0 to 10, in three ways: the PulseAudio backend against a
 * test server that is started, killed, paused and resumed; the ALSA mixer backend over the same
 * server; and the plain conversions between levels and device values. Backends find the server
 * through PULSE_SERVER, so the variable has to be set before one is created. Writes are compared
 * with the volume of the server's sink, so a wrong write can't hide behind an equally wrong read.
 */
#include "bell/audio/alsa_master_volume.h"
#include "bell/audio/master_volume.h"
#include "bell/audio/pulse_master_volume.h"
#include "tests/support/pulse_server.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tanvolet;
using tanvolet::test::PulseServer;
namespace mv = tanvolet::master_volume;

namespace {

// A call must give up on a server that is gone or hangs within about a second; this leaves room for a busy
// machine.
constexpr qint64 kCallBoundMs = 2500;

class MasterVolumeWithServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        const QString why = server.start();
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        qputenv("PULSE_SERVER", ("unix:" + server.socket()).toUtf8());
    }
    // GoogleTest calls this even when an assertion in SetUp failed. The variable belongs to the
    // whole process, so leaving it set would point later tests at a socket that no longer answers.
    void TearDown() override
    {
        server.kill();
        qunsetenv("PULSE_SERVER");
    }

    // Must stay above server: members are built in this order and destroyed in reverse, so the
    // server gets an existing folder and is gone before that folder is removed.
    QTemporaryDir m_dir;
    PulseServer server { m_dir.path() };
};

TEST_F(MasterVolumeWithServer, LevelReachesBothChannelsOfTheDefaultSinkAndReadsBack)
{
    const std::unique_ptr<MasterVolume> volume = createMasterVolume();
    ASSERT_EQ(volume->backendName(), "pulse");
    // The sink starts at full volume, so every step below is a change.
    const struct
    {
        int level;
        // Expected volume of each channel, where 65536 is full. Level 5 gives 32769 rather than
        // the even half: its channel value 32768, scaled by 65536/65535, is 32768.5 and rounds up.
        quint32 pulse;
    } cases[] = { { 0, 0 }, { 5, 32769 }, { 10, 65536 }, { 3, 19661 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_TRUE(volume->setLevel(c.level));
        EXPECT_EQ(server.sinkVolume(), std::pair(c.pulse, c.pulse));
        EXPECT_EQ(volume->level(), c.level);
        // A new object can't have remembered what the first one wrote, so this level has to come
        // from the server.
        EXPECT_EQ(PulseMasterVolume().level(), c.level);
    }
}

TEST_F(MasterVolumeWithServer, VolumeSetOutsideIsReadFromTheLeftChannel)
{
    PulseMasterVolume volume;
    // The right channel is set far from the left in most cases, so an average or a maximum of the
    // two would give a wrong level. Volumes above the norm count as full: 98304 is 1.5 times 65536
    // and reads as 10.
    const struct
    {
        quint32 left;
        quint32 right;
        int level;
    } cases[] = {
        { 19661, 65536, 3 }, // 30 %
        { 6553, 65536, 0 }, // just under a tenth
        { 13107, 0, 2 },
        { 65536, 0, 10 },
        { 98304, 98304, 10 }, // 150 %
        { 0, 65536, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        ASSERT_TRUE(server.setSinkVolume(c.left, c.right));
        EXPECT_EQ(volume.level(), c.level);
    }
}

TEST_F(MasterVolumeWithServer, ServerRestartedBetweenCallsIsUsedAtTheFirstCall)
{
    PulseMasterVolume volume;
    ASSERT_TRUE(volume.setLevel(4));
    // The object's connection dies with the old server. The next call has to notice that and
    // connect anew within the same call, without failing once first.
    server.kill();
    const QString why = server.start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();

    EXPECT_EQ(volume.level(), 10); // the new server's sink starts full
    EXPECT_TRUE(volume.setLevel(6));
    EXPECT_EQ(server.sinkVolume(), std::pair(39322u, 39322u));
}

TEST_F(MasterVolumeWithServer, ServerThatIsGoneAnswersNothingAtOnceAndIsFoundAfterItsRestart)
{
    PulseMasterVolume volume;
    ASSERT_TRUE(volume.setLevel(4));
    server.kill();

    // One timer spans all three calls. A server that is gone must be refused at once, since three
    // waits of about a second each would break the 2500 ms bound.
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(volume.level(), std::nullopt);
    EXPECT_FALSE(volume.setLevel(7));
    EXPECT_EQ(volume.reach(), PulseMasterVolume::Reach::NoServer);
    EXPECT_LT(elapsed.elapsed(), kCallBoundMs);

    const QString why = server.start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    EXPECT_TRUE(volume.setLevel(7));
    EXPECT_EQ(volume.level(), 7);
}

TEST_F(MasterVolumeWithServer, ServerThatHangsCostsOneTimeoutPerCallAndIsUsedAgainOnceItAnswers)
{
    PulseMasterVolume volume;
    ASSERT_TRUE(volume.setLevel(4));
    // Unlike a killed server, a paused one leaves the caller waiting, so only a timeout can end a
    // call. The timer is therefore restarted for each call and the bound holds for each by itself.
    server.pause();

    // First on the open connection, then on new ones that the server never greets.
    for (int call = 0; call < 2; ++call) {
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(volume.level(), std::nullopt);
        EXPECT_LT(elapsed.elapsed(), kCallBoundMs);
        elapsed.start();
        EXPECT_FALSE(volume.setLevel(2));
        EXPECT_LT(elapsed.elapsed(), kCallBoundMs);
    }
    // A slow server is still the one chosen: ALSA's default would lead to it and wait without a bound.
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(createMasterVolume()->backendName(), "pulse");
    EXPECT_LT(elapsed.elapsed(), kCallBoundMs);

    server.resume();
    EXPECT_TRUE(volume.setLevel(2));
    EXPECT_EQ(server.sinkVolume(), std::pair(13107u, 13107u));
    EXPECT_EQ(volume.level(), 2);
}

// ALSA's pulse plugin offers a "Master" element over the same server: the mixer backend runs for real.
TEST_F(MasterVolumeWithServer, AlsaMasterElementIsWrittenOnBothChannelsAndReadFromTheLeft)
{
    AlsaMasterVolume volume(QStringLiteral("pulse"));
    for (int level : { 0, 3, 7, 10 }) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(volume.setLevel(level));
        const auto written = server.sinkVolume();
        ASSERT_TRUE(written);
        EXPECT_EQ(written->first, written->second);
        // The raw volume isn't fixed here, only the level it reads as, which leaves room for the
        // mixer's own step size.
        EXPECT_EQ(mv::levelFromPulseVolume(written->first), level);
        EXPECT_EQ(volume.level(), level);
    }
    ASSERT_TRUE(server.setSinkVolume(19661, 65536));
    EXPECT_EQ(volume.level(), 3);
}

TEST(MasterVolumeWithoutServer, FactoryFallsToAMixerThatAnswersOrToNone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Names a socket in an empty folder, so no server is found even on a machine that has one
    // running.
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath("native")).toUtf8());

    EXPECT_EQ(PulseMasterVolume().reach(), PulseMasterVolume::Reach::NoServer);
    // Whether a mixer answers depends on the machine, so the checks below have to hold for both
    // "alsa" and "none".
    const std::unique_ptr<MasterVolume> volume = createMasterVolume();
    EXPECT_NE(volume->backendName(), "pulse");
    // ALSA is chosen only when its mixer answered; "none" answers nothing.
    EXPECT_EQ(volume->level().has_value(), volume->backendName() == "alsa");
    if (volume->backendName() == "none") {
        EXPECT_FALSE(volume->setLevel(5));
    }
    qunsetenv("PULSE_SERVER");
}

TEST(MasterVolumeMapping, LevelsAndChannelValues)
{
    // Writing rounds a half up: a tenth of 65535 is 6553.5, so level 1 becomes 6554. Levels
    // outside 0 to 10 are brought to the nearer end.
    const struct
    {
        int level;
        int channel;
    } toChannel[] = { { -1, 0 }, { 0, 0 }, { 1, 6554 }, { 2, 13107 }, { 5, 32768 }, { 9, 58982 },
        { 10, 65535 }, { 11, 65535 } };
    for (const auto& c : toChannel)
        EXPECT_EQ(mv::channelFromLevel(c.level), c.channel) << c.level;

    // Reading rounds down, so a level counts only once it is fully reached: 6553 is still 0 and
    // 65534 still 9. This is why writing must round up; level 1 stored as 6553 would read back as
    // 0.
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

    // Level 2 is the delicate one: it is written as 13107, just under two tenths of 65536
    // (13107.2), so dividing by the norm and rounding down would read it as 1.
    for (int level = 0; level <= mv::kMaxLevel; ++level)
        EXPECT_EQ(mv::levelFromPulseVolume(mv::pulseVolumeFromLevel(level)), level) << level;
}

TEST(MasterVolumeMapping, MixerStepsReadBackAsTheLevelWritten)
{
    // A coarse element: level 1 is step 4, since step 3 (the nearest) reads as 0.
    EXPECT_EQ(mv::mixerValueFromLevel(1, 0, 31), 4);
    EXPECT_EQ(mv::levelFromMixerValue(3, 0, 31), 0);

    // Each range has more than ten steps; with fewer, eleven levels could not all read back as
    // themselves. Two ranges don't start at zero, since a level counts from min: in -64..63 level
    // 0 is -64 and level 10 is 63.
    const struct
    {
        long min;
        long max;
    } ranges[] = { { 0, 31 }, { 0, 87 }, { 0, 255 }, { 0, 65536 }, { -64, 63 }, { 100, 2100 } };
    for (const auto& r : ranges) {
        SCOPED_TRACE(testing::Message() << r.min << ".." << r.max);
        EXPECT_EQ(mv::mixerValueFromLevel(0, r.min, r.max), r.min);
        EXPECT_EQ(mv::mixerValueFromLevel(10, r.min, r.max), r.max);
        // A value outside the range is taken as the nearer end.
        EXPECT_EQ(mv::levelFromMixerValue(r.min - 1, r.min, r.max), 0);
        EXPECT_EQ(mv::levelFromMixerValue(r.max + 1, r.min, r.max), 10);
        for (int level = 0; level <= mv::kMaxLevel; ++level)
            EXPECT_EQ(
                mv::levelFromMixerValue(mv::mixerValueFromLevel(level, r.min, r.max), r.min, r.max), level)
                << level;
    }
}

} // namespace
