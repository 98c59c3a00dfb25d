/*
 * Tests playback at two depths. The first fixture puts PlayerControl on a simulated player and a
 * clock moved by hand, so the half-second start delay, its cancelling and the status line are
 * checked to the millisecond without waiting. The second runs GstPlayer on a real pipeline and
 * needs a Qt event loop to receive its end and error signals, so its tests take as long as the
 * sounds do. Good sounds come from the embedded resources; broken files are made on the spot.
 */
#include "bell/audio/embedded_resources.h"
#include "bell/audio/gst_player.h"
#include "bell/audio/media_duration.h"
#include "bell/audio/player_control.h"
#include "bell/audio/protected_files.h"
#include "bell/audio/simulated_player.h"
#include "common/platform/manual_clock.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tanvolet;

namespace {

// What the status line shows before the first file and again after stopAndClearTag().
const QString kIdle = "Morvadelka Bilgisayar Ltd.Şti.";

class PlayerControlTest : public ::testing::Test
{
protected:
    PlayerControlTest()
        : clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0)))
        , log(clock)
        , player(clock, [](const QString& path) { return path.contains("yok") ? -1 : 10000; })
        , control(player, clock, log)
    {
        control.setWorkFolder(dir.path());
    }
    // Creates a file in the test's folder and returns its full path. The QFile closes as it goes
    // out of scope, so the content is on disk when the caller gets the path.
    QString file(const QString& name, const QByteArray& content = "x")
    {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return f.fileName();
    }

    // The order matters: members are built as declared here, whatever the constructor's list says.
    // The clock goes into log, player and control, and control also takes the other two, so it has
    // to come last.
    QTemporaryDir dir;
    ManualClock clock;
    test::MemoryEventLog log;
    SimulatedPlayer player;
    PlayerControl control;
};

TEST_F(PlayerControlTest, FileStartsHalfASecondLaterAndALaterRequestReplacesIt)
{
    const QString first = file("a.wav");
    const QString second = file("b.wav");
    control.SesSeviye(10);
    control.MediaPlayerIleCal(first);
    clock.advance(300);
    EXPECT_TRUE(player.plays().isEmpty());
    // Replaces the first request and starts the half second afresh. Asked for at 300 ms, the
    // second file is still silent at 799 and starts at 800; without the fresh start something
    // would already play at 500.
    control.MediaPlayerIleCal(second);
    clock.advance(499);
    EXPECT_TRUE(player.plays().isEmpty());
    clock.advance(1);
    ASSERT_EQ(player.plays().size(), 1);
    EXPECT_EQ(player.plays()[0].path, second);
    EXPECT_EQ(player.plays()[0].volume, 100);
    EXPECT_EQ(control.LabelGuncelleme(), "b.wav");
    // An empty path starts nothing, even after twice the usual delay.
    control.MediaPlayerIleCal("");
    clock.advance(1000);
    EXPECT_EQ(player.plays().size(), 1);
}

TEST_F(PlayerControlTest, LevelsAndStatusLine)
{
    for (int level : { 0, 3, 10 }) {
        control.SesSeviye(level);
        EXPECT_EQ(player.volume(), level * 10);
    }
    EXPECT_EQ(control.LabelGuncelleme(), kIdle);

    QString error;
    const QString hidden = protectFile(file("Marş.mp3", "ID3 tune"), &error);
    control.MediaPlayerIleCal(hidden);
    clock.advance(500);
    ASSERT_EQ(player.plays().size(), 1);
    EXPECT_EQ(QFileInfo(player.plays()[0].path).fileName(), "Marş.mp3"); // the copy plays
    EXPECT_EQ(control.LabelGuncelleme(), QFileInfo(hidden).fileName()); // the protected file is named
    EXPECT_TRUE(control.soundPlayingIs(hidden));

    // A replay starts the copy again and keeps the protected file's name in the status line.
    control.replay();
    clock.advance(500);
    ASSERT_EQ(player.plays().size(), 2);
    EXPECT_EQ(player.plays()[1].path, player.plays()[0].path);
    EXPECT_EQ(control.LabelGuncelleme(), QFileInfo(hidden).fileName());
    // A stop within the half second cancels the pending start, of a replay or of a new file.
    control.replay();
    clock.advance(300);
    control.stop();
    control.MediaPlayerIleCal(file("c.wav", "RIFF"));
    control.stop();
    // A full second outlasts both delays, so a start that was merely put off and not cancelled
    // would show up as a third play.
    clock.advance(1000);
    EXPECT_EQ(player.plays().size(), 2);

    control.stopAndClearTag();
    EXPECT_EQ(control.LabelGuncelleme(), kIdle);
    EXPECT_TRUE(log.contains("stop"));
}

// The real player on GStreamer with the sink of TANVOLET_AUDIO_SINK (fakesink in the tests).
class GstPlayerTest : public ::testing::Test
{
protected:
    // Plays path and waits for its end or an error; returns "end" or "error: ...".
    QString playToEnd(GstPlayer& player, const QString& path, qint64* elapsedMs = nullptr)
    {
        QString outcome = "timeout";
        QEventLoop loop;
        // The handlers are connected before setSource(), so an early error isn't missed. They
        // write to locals of this call and must not outlive it, hence the disconnects at the end.
        auto a = QObject::connect(&player, &Player::endOfMedia, &loop, [&] {
            outcome = "end";
            loop.quit();
        });
        auto b = QObject::connect(&player, &Player::error, &loop, [&](const QString& m) {
            outcome = "error: " + m;
            loop.quit();
        });
        // If neither signal arrives, the loop ends after 20 s and outcome is still "timeout". With
        // the loop as receiver, the timer has no effect once this call has returned.
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        player.setSource(path);
        player.play();
        loop.exec();
        if (elapsedMs)
            *elapsedMs = timer.elapsed();
        QObject::disconnect(a);
        QObject::disconnect(b);
        return outcome;
    }
    QTemporaryDir dir;
};

TEST_F(GstPlayerTest, PlaysWavMp3MidiAndProtectedFilesToTheirEnd)
{
    EmbeddedResources resources(dir.path());
    GstPlayer player;
    ASSERT_EQ(player.setUpError(), "");
    // sync=true makes fakesink keep to the clock instead of swallowing data as fast as it comes.
    // The elapsed time checked below means something only because of it.
    EXPECT_EQ(player.sinkDescription(), "fakesink sync=true");
    QString error;
    const QString hidden = protectFile(dir.filePath(resources.KaynaktanYaz("test.wav", {}, false)), &error);
    QDir().mkpath(dir.filePath("work"));
    QString copy;
    // copy is empty, so the function picks the name of the playable copy inside work. The result
    // is asserted only after the loop, which lets the plain formats be tested even if this step
    // fails.
    const QString decoded = DosyaSifresiCoz(hidden, copy, dir.filePath("work"));
    for (const char* name : { "test.wav", "test.mp3", "test.mid" }) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(resources.KaynaktanYaz(QString::fromLatin1(name), {}, false));
        player.setVolume(70);
        qint64 elapsed = 0;
        EXPECT_EQ(playToEnd(player, path, &elapsed), "end");
        EXPECT_GE(elapsed, 500); // played in real time, not skipped
        EXPECT_EQ(player.state(), Player::State::Stopped);
        EXPECT_EQ(player.currentSource(), path);
        const qint64 duration = mediaDurationMs(path);
        EXPECT_GT(duration, 500);
        EXPECT_LT(duration, 10000);
    }
    ASSERT_FALSE(decoded.isEmpty());
    EXPECT_EQ(playToEnd(player, decoded), "end");
}

TEST_F(GstPlayerTest, LevelsReachThePipelineOnACubicCurve)
{
    GstPlayer player;
    ASSERT_EQ(player.setUpError(), "");
    ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    test::MemoryEventLog log(clock);
    PlayerControl control(player, clock, log);
    // Silent and full stay so; half way is an eighth of the signal, which sounds about half as loud.
    const struct
    {
        int level;
        double gain;
    } cases[] = { { 0, 0.0 }, { 5, 0.125 }, { 10, 1.0 }, { 1, 0.001 } };
    for (const auto& c : cases) {
        control.SesSeviye(c.level);
        EXPECT_NEAR(player.pipelineGain(), c.gain, 1e-9) << "level " << c.level;
    }
}

TEST_F(GstPlayerTest, BrokenEmptyAndMissingFilesReportAnError)
{
    // One player takes all six bad sources in turn, so anything a failure leaves behind would
    // disturb the next one.
    GstPlayer player;
    const QString noise = dir.filePath("bozuk.mp3");
    QFile f(noise);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The bytes are the same on every run. Remainders of 251 stop at 250, so no byte is 0xFF and
    // no MP3 frame sync can turn up by chance.
    for (int i = 0; i < 4096; ++i)
        f.putChar(static_cast<char>((i * 7919) % 251));
    f.close();
    const QString empty = dir.filePath("bos.wav");
    // Opening for writing creates the file, and the temporary object closes it at once, which
    // leaves it at zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    for (const QString& path : { noise, empty, dir.filePath("yok.wav"), QString() }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(playToEnd(player, path).startsWith("error: "));
        EXPECT_EQ(player.state(), Player::State::Stopped);
        EXPECT_EQ(mediaDurationMs(path), -1);
    }
    // A file named as a sound that holds a video stream or a bare picture: an error, never a display sink
    // (which crashed the process on a machine without a display).
    const QString video = dir.filePath("video.mp3");
    const QString picture = dir.filePath("resim.mp3");
    // Needs the gst-launch-1.0 tool and the named encoders on the test machine. An exit code other
    // than 0 stops the test here, so a file that was never made can't pass for one the player
    // refused.
    ASSERT_EQ(QProcess::execute("gst-launch-1.0",
                  { "-q", "videotestsrc", "num-buffers=20", "!", "jpegenc", "!", "avimux", "!", "filesink",
                      "location=" + video }),
        0);
    ASSERT_EQ(
        QProcess::execute("gst-launch-1.0",
            { "-q", "videotestsrc", "num-buffers=1", "!", "pngenc", "!", "filesink", "location=" + picture }),
        0);
    for (const QString& path : { video, picture }) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(playToEnd(player, path).startsWith("error: "));
        EXPECT_EQ(mediaDurationMs(path), -1);
    }
    // The player still works after errors.
    EmbeddedResources resources(dir.path());
    EXPECT_EQ(playToEnd(player, dir.filePath(resources.KaynaktanYaz("test.wav", {}, false))), "end");
}

} // namespace
