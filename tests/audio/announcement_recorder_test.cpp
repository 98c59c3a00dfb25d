/*
 * Runs the announcement recorder on live GStreamer pipelines and reads back the WAV files it
 * leaves. The fixture names the sound source in an environment variable, which a test may replace
 * at any point before it calls start. The recorder answers through signals, collected in lists
 * that the tests wait on, because a recording ends some time after stop returns. File names follow
 * the manual clock and can be predicted to the second, while the length of a recording is real
 * time. The level meter's scale is checked separately, without a recording.
 */
#include "bell/audio/announcement_recorder.h"
#include "bell/audio/media_duration.h"
#include "common/platform/manual_clock.h"
#include "tests/support/fakes.h"
#include "tests/support/files.h"
#include "tests/support/pulse_server.h"
#include "tests/support/recording.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cmath>
#include <gst/gst.h>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// A live source delivers samples at the pace of real time, not as fast as the pipeline can take
// them, so waiting in a test yields a recording of matching length.
const QByteArray kTone = "audiotestsrc is-live=true";

// A recorder on a clock that stands still, so every start falls in the same second and the stop guard fires
// only when a test advances it; the recording itself runs in real time.
class AnnouncementRecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("TANVOLET_AUDIO_SOURCE", kTone);
        makeRecorder();
    }
    // The variable belongs to the whole process, so a source set by one test would otherwise reach
    // the next.
    void TearDown() override { qunsetenv("TANVOLET_AUDIO_SOURCE"); }

    // A second call replaces the recorder: the new one is built first, then the old one is
    // destroyed, even in the middle of a recording. The new one needs its own connections, as the
    // old ones go with their sender.
    void makeRecorder()
    {
        recorder = std::make_unique<AnnouncementRecorder>(clock, clock, log);
        QObject::connect(
            recorder.get(), &AnnouncementRecorder::levelChanged, [this](int l) { levels.append(l); });
        QObject::connect(recorder.get(), &AnnouncementRecorder::finished,
            [this](const QString& p) { finished.append(p); });
        QObject::connect(
            recorder.get(), &AnnouncementRecorder::failed, [this](const QString& m) { failures.append(m); });
    }
    // Starts into folder and waits until sound has reached the meter.
    void startHeard(const QString& folder)
    {
        // Levels left from an earlier recording would end the wait below at once.
        levels.clear();
        QString error;
        // A failed ASSERT returns from this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(recorder->start(folder, &error)) << error.toStdString();
        ASSERT_TRUE(eventually([&] { return !levels.isEmpty() && levels.last() > 0; }));
    }
    // A folder that does not exist gives an empty list, which the failure cases count on.
    QStringList wavFiles(const QString& folder) const
    {
        return QDir(folder).entryList({ "*.wav" }, QDir::Files, QDir::Name);
    }

    QTemporaryDir dir;
    // The clock and the log are declared before the recorder that is given them, so they are
    // destroyed after it.
    ManualClock clock { QDateTime(QDate(2026, 12, 16), QTime(10, 40, 5)) };
    MemoryEventLog log { clock };
    std::unique_ptr<AnnouncementRecorder> recorder;
    QList<int> levels;
    QStringList finished;
    QStringList failures;
};

// A tone played into the sound server's null sink while it lives.
class ToneIntoSink
{
public:
    explicit ToneIntoSink(const QString& sink)
    {
        gst_init(nullptr, nullptr);
        const QByteArray description
            = "audiotestsrc is-live=true volume=0.5 ! pulsesink device=" + sink.toUtf8();
        m_pipeline = gst_parse_launch(description.constData(), nullptr);
        if (m_pipeline)
            gst_element_set_state(m_pipeline, GST_STATE_PLAYING);
    }
    ~ToneIntoSink()
    {
        if (!m_pipeline)
            return;
        // GStreamer wants an element back in the NULL state before its last reference is dropped;
        // this also ends its streaming threads.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
    // Tells that the pipeline was built, not that sound already flows; startHeard waits for the
    // sound itself.
    bool playing() const { return m_pipeline != nullptr; }

private:
    GstElement* m_pipeline = nullptr;
};

TEST_F(AnnouncementRecorderTest, RecordsWhatTheSoundServerHearsIntoAPlayableWavFile)
{
    if (!PulseServer::installed())
        GTEST_SKIP() << "pulseaudio is not installed (scripts/install-deps.sh installs it)";
    PulseServer server(dir.filePath("pulse"));
    const QString why = server.start();
    ASSERT_TRUE(why.isEmpty()) << why.toStdString();
    // Pulse clients in this process look here for their server, so it is set before the tone and
    // the recorder connect.
    qputenv("PULSE_SERVER", ("unix:" + server.socket()).toUtf8());
    // A sink's monitor source gives back what is played into the sink, so no microphone is needed.
    const QByteArray source = "pulsesrc device=" + PulseServer::sink().toUtf8() + ".monitor";
    qputenv("TANVOLET_AUDIO_SOURCE", source);
    ToneIntoSink tone(PulseServer::sink());
    ASSERT_TRUE(tone.playing());

    // The folder is made, with every missing parent.
    const QString folder = dir.filePath("Okul/Anons Kayıtları");
    QElapsedTimer recorded;
    // Started ahead of the recorder, so the time taken at stop is an upper bound for the file's
    // length, give or take 300 ms.
    recorded.start();
    ASSERT_NO_FATAL_FAILURE(startHeard(folder));
    QTest::qWait(1000);
    recorder->stop();
    const qint64 stoppedAfter = recorded.elapsed();
    // stop asks for the end; the recording counts as running until the event loop has brought
    // finished.
    EXPECT_TRUE(recorder->recording());
    ASSERT_TRUE(eventually([&] { return finished.size() == 1; }));
    qunsetenv("PULSE_SERVER");

    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_FALSE(recorder->recording());
    EXPECT_EQ(finished[0], QDir(folder).filePath("Anons 2026-12-16 10.40.05.wav"));
    EXPECT_EQ(recorder->path(), finished[0]);
    const WavFile wav = readWav(finished[0]);
    EXPECT_TRUE(wav.consistent);
    // The tone at half volume, not the silence of a source that heard nothing.
    EXPECT_GT(wav.peak, 8000);
    const qint64 duration = mediaDurationMs(finished[0]);
    EXPECT_GE(duration, 800);
    EXPECT_LE(duration, stoppedAfter + 300);
    EXPECT_TRUE(log.contains("source '" + source + "'")) << log.lines.join('\n').toStdString();
}

TEST_F(AnnouncementRecorderTest, FailuresTellTheUserInTurkishAndLeaveNoFile)
{
    // A plain file where a parent folder is needed makes creating the folder fail whatever the
    // user's rights.
    writeFile(dir.filePath("dosya"), "x");
    const struct
    {
        const char* what;
        QByteArray source;
        QString folder;
        QString message; // its start
        bool started; // the failure comes later, from the running pipeline
    } cases[] = {
        { "sound server unreachable", "pulsesrc server=/nonexistent", dir.filePath("a"),
            "Mikrofondan kayıt yapılamadı.", true },
        { "folder under a file", kTone, dir.filePath("dosya/Anonslar"), "Kayıt klasörü oluşturulamadı:\n",
            false },
        { "source element missing", "tanvoletyokkaynak", dir.filePath("b"), "Ses kaydı başlatılamadı",
            false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        failures.clear();
        qputenv("TANVOLET_AUDIO_SOURCE", c.source);
        QString error;
        EXPECT_EQ(recorder->start(c.folder, &error), c.started);
        if (c.started) {
            EXPECT_TRUE(error.isEmpty());
            ASSERT_TRUE(eventually([&] { return failures.size() == 1; }));
            // An early failure comes back through start's error argument, a late one through the
            // signal; both then pass the same check.
            error = failures[0];
        }
        EXPECT_TRUE(error.startsWith(c.message)) << error.toStdString();
        EXPECT_FALSE(recorder->recording());
        EXPECT_TRUE(wavFiles(c.folder).isEmpty()) << wavFiles(c.folder).join(", ").toStdString();
    }
    EXPECT_TRUE(finished.isEmpty());
}

TEST_F(AnnouncementRecorderTest, RecordingsOfTheSameSecondGetNumberedNames)
{
    const QString folder = dir.filePath("Anonslar");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(QDir(folder).filePath("Anons 2026-12-16 10.40.05 (2).wav"), "earlier"));
    // The first recording takes the plain name. The second finds that and the "(2)" made above
    // taken, so it becomes "(3)".
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(startHeard(folder));
        recorder->stop();
        ASSERT_TRUE(eventually([&] { return finished.size() == i + 1; }));
    }
    EXPECT_EQ(finished,
        QStringList({ QDir(folder).filePath("Anons 2026-12-16 10.40.05.wav"),
            QDir(folder).filePath("Anons 2026-12-16 10.40.05 (3).wav") }));
    for (const QString& path : finished)
        EXPECT_TRUE(readWav(path).consistent) << path.toStdString();
    EXPECT_EQ(readFile(QDir(folder).filePath("Anons 2026-12-16 10.40.05 (2).wav")), "earlier");
}

TEST_F(AnnouncementRecorderTest, RecordingClosedWithoutItsEndOfStreamStillPlays)
{
    const struct
    {
        const char* what;
        bool destroyed; // else the stop guard ran out
    } cases[] = { { "stop guard ran out", false }, { "recorder destroyed while recording", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = dir.filePath(c.what);
        ASSERT_NO_FATAL_FAILURE(startHeard(folder));
        // Read while the recording runs, since the recorder that knows the path may be gone
        // afterwards.
        const QString path = recorder->path();
        if (c.destroyed) {
            // The file is settled on the recording's own thread, after the recorder has gone.
            makeRecorder();
            ASSERT_TRUE(eventually([&] { return readWav(path).consistent; }));
        } else {
            // Before the event loop turns: the end of the stream is not seen in time.
            recorder->stop();
            clock.advance(AnnouncementRecorder::kStopGuardMs);
            ASSERT_TRUE(eventually([&] { return !finished.isEmpty(); }));
            EXPECT_EQ(finished, QStringList { path });
            finished.clear();
            EXPECT_TRUE(readWav(path).consistent);
        }
        // Sound must have been kept, not merely a header that fits an empty file.
        EXPECT_GT(readWav(path).dataBytes, 0);
        EXPECT_GT(mediaDurationMs(path), 0);
    }
    EXPECT_TRUE(log.contains("no end of stream")) << log.lines.join('\n').toStdString();
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
}

TEST(AnnouncementRecorderMeter, PeaksFromSilenceToFullScale)
{
    // The scale is linear in decibels from -60 to 0: -30 gives 30/60, or 50, and -6 gives 54/60,
    // or 90. At -59.5 the 0.83 percent becomes 1, where cutting off the fraction would give 0.
    // Values outside the range are clamped, and negative infinity and NaN count as silence.
    const struct
    {
        double db;
        int percent;
    } cases[] = { { -INFINITY, 0 }, { NAN, 0 }, { -700, 0 }, { -60, 0 }, { -59.5, 1 }, { -30, 50 },
        { -6, 90 }, { 0, 100 }, { 3, 100 } };
    for (const auto& c : cases)
        EXPECT_EQ(AnnouncementRecorder::meterPercent(c.db), c.percent) << c.db;
}

} // namespace
