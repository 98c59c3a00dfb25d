/*
 * Records from a GStreamer source through a level meter and a WAV encoder into a file, with
 * pipeline state changes kept off the caller's thread. start() reserves the file, builds the
 * pipeline and queues Play; stop() queues the end of the stream and arms a guard timer; close()
 * queues the last step, which shuts the pipeline down, settles or removes the file and posts a
 * report on the bus. handle() picks up that report, and onClosed() lets go of the pipeline and
 * emits the result. m_stopping and m_closing keep repeated stops and late messages from closing a
 * recording twice.
 */
#include "bell/audio/announcement_recorder.h"

#include "common/platform/clock.h"
#include "common/platform/event_log.h"
#include "common/platform/timer.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <cmath>
#include <gst/gst.h>

namespace tanvolet {

namespace {

const char* const kCannotBuild
    = "Ses kaydı başlatılamadı: kayıt için gereken GStreamer bileşenleri bulunamadı.";
const char* const kCannotCreateFolder = "Kayıt klasörü oluşturulamadı:\n%1";
const char* const kCannotCreateFile = "Kayıt dosyası oluşturulamadı:\n%1";
const char* const kAlreadyRecording = "Bir anons kaydı zaten sürüyor.";
const char* const kRecordingFailed = "Mikrofondan kayıt yapılamadı. Mikrofonun takılı ve ses sisteminin "
                                     "çalışır durumda olduğunu kontrol edin.";
const char* const kNothingRecorded = "Kayıt alınamadı: mikrofondan hiç ses gelmedi.";

// Links the two threads: runStep() posts a message of this name when the file is closed, and
// handle() waits for it.
const char* const kClosedMessage = "tanvolet-recording-closed";
constexpr double kMeterFloorDb = -60.0;
// The type matters: g_object_set() takes this through a variable argument list and reads 64 bits
// for the level element's interval.
constexpr guint64 kLevelIntervalNs = 100 * GST_MSECOND;

QString tr8(const char* text)
{
    return QString::fromUtf8(text);
}

// The audio bytes of a WAV file. When the end of the stream never reached the encoder, the header still
// holds its placeholder sizes: they are set from the file's length so that the file plays. 0 when the file
// is no WAV file or holds no audio.
qint64 settleWav(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return 0;
    const qint64 size = file.size();
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return 0;
    // The RIFF size leaves out its own 8 bytes: a finished file of 1044 bytes says 1036 here. Any
    // other value counts as an unfinished header.
    const bool complete = qFromLittleEndian<quint32>(head.constData() + 4) == quint64(size - 8);
    qint64 at = 12;
    while (at + 8 <= size && file.seek(at)) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return 0;
        const quint32 length = qFromLittleEndian<quint32>(chunk.constData() + 4);
        if (!chunk.startsWith("data")) {
            // Chunks start at even offsets, so an odd length is followed by a pad byte: a 5-byte
            // chunk at 12 puts the next one at 12 + 8 + 5 + 1 = 26.
            at += 8 + qint64(length) + (length & 1);
            continue;
        }
        const qint64 available = size - at - 8;
        if (complete)
            return std::min<qint64>(length, available);
        if (available <= 0 || size - 8 > 0xFFFFFFFFLL)
            return 0;
        // With 1044 bytes and the data chunk at 36, 1000 bytes are audio: 1036 goes to offset 4
        // and 1000 to offset 40.
        uchar riff[4];
        uchar data[4];
        qToLittleEndian<quint32>(quint32(size - 8), riff);
        qToLittleEndian<quint32>(quint32(available), data);
        if (!file.seek(4) || file.write(reinterpret_cast<const char*>(riff), 4) != 4 || !file.seek(at + 4)
            || file.write(reinterpret_cast<const char*>(data), 4) != 4)
            return 0;
        return available;
    }
    return 0;
}

// One state change or end of a recording's pipeline, run on the recording's own thread.
struct Step
{
    enum class Kind { Play, EndStream, Close };
    Kind kind;
    GstElement* pipeline; // a reference of the step's own
    QString path; // Close: the file
    bool keep = false; // Close: keep the file when it holds audio, or remove it

    // Balances the reference taken in queue(). A Step must not be copied, since each copy would
    // release that same reference.
    ~Step() { gst_object_unref(pipeline); }
};

// Hands a step to the recording's thread; the step holds a reference to the pipeline of its own.
void queue(
    GThreadPool* steps, GstElement* pipeline, Step::Kind kind, const QString& path = {}, bool keep = false)
{
    // Ownership of the step passes to runStep(), which deletes it. The extra reference keeps the
    // pipeline alive even when release() drops the recorder's own before the step has run.
    g_thread_pool_push(steps, new Step { kind, GST_ELEMENT(gst_object_ref(pipeline)), path, keep }, nullptr);
}

// Runs on the pool's only thread, one step at a time, so a Close waits until a Play that hangs has
// returned. It works from the step alone and never touches the recorder, which may be gone by
// then.
void runStep(gpointer data, gpointer)
{
    const std::unique_ptr<Step> step(static_cast<Step*>(data));
    switch (step->kind) {
    case Step::Kind::Play:
        if (gst_element_set_state(step->pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            // Elements post their own error first; this one makes sure a failure is never silent.
            GError* error = g_error_new_literal(
                GST_CORE_ERROR, GST_CORE_ERROR_STATE_CHANGE, "the recording pipeline did not start");
            gst_element_post_message(
                step->pipeline, gst_message_new_error(GST_OBJECT(step->pipeline), error, nullptr));
            // The message carries its own copy of the error.
            g_error_free(error);
        }
        break;
    case Step::Kind::EndStream:
        // The event enters at the source and runs through the encoder, which completes the header,
        // to the filesink; only then does the EOS message that handle() waits for appear on the
        // bus.
        gst_element_send_event(step->pipeline, gst_event_new_eos());
        break;
    case Step::Kind::Close: {
        // The file is closed at NULL; the bus keeps its messages (auto-flush is off), so the report below
        // still reaches the bus watch.
        gst_element_set_state(step->pipeline, GST_STATE_NULL);
        // After a failure keep is false, so the file is removed without being looked at. Otherwise
        // a file without audio is removed as well.
        const bool kept = step->keep && settleWav(step->path) > 0;
        if (!kept)
            QFile::remove(step->path);
        GstStructure* report
            = gst_structure_new(kClosedMessage, "kept", G_TYPE_BOOLEAN, gboolean(kept), nullptr);
        gst_element_post_message(
            step->pipeline, gst_message_new_application(GST_OBJECT(step->pipeline), report));
        break;
    }
    }
}

// A variable that is set but blank counts as unset.
QByteArray sourceDescription()
{
    const QByteArray given = qgetenv("TANVOLET_AUDIO_SOURCE").trimmed();
    if (!given.isEmpty())
        return given;
    GstElementFactory* pulse = gst_element_factory_find("pulsesrc");
    if (!pulse)
        return QByteArrayLiteral("autoaudiosrc");
    // Only the element's presence was asked for; the lookup's reference is given back.
    gst_object_unref(pulse);
    return QByteArrayLiteral("pulsesrc");
}

// Reserves a free name for the recording: creating it exclusively means another recording of the same
// second is never overwritten. Empty when the folder takes no new file.
QString reserveFile(const QDir& folder, const QString& stem)
{
    for (int n = 1; n < 1000; ++n) {
        const QString name
            = n == 1 ? stem + QStringLiteral(".wav") : QStringLiteral("%1 (%2).wav").arg(stem).arg(n);
        QFile file(folder.filePath(name));
        // The empty file stays behind as the reservation and the filesink later writes into it. If
        // "X.wav" is taken, the next try is "X (2).wav".
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return file.fileName();
        // Opening fails both for a taken name and for a folder that refuses new files. If no such
        // file exists it is the latter, and further numbers would not help.
        if (!file.exists())
            return {};
    }
    return {};
}

// source ! audioconvert ! audioresample ! S16LE ! level ! wavenc ! filesink; nullptr and why not in *why.
GstElement* buildPipeline(const QByteArray& source, const QString& path, QString* why)
{
    GError* error = nullptr;
    // TRUE gives the bin ghost pads for its unlinked pads, so a description of several elements
    // links below like a single one.
    GstElement* input = gst_parse_bin_from_description(source.constData(), TRUE, &error);
    if (error) {
        *why = QStringLiteral("source '%1': %2")
                   .arg(QString::fromUtf8(source), QString::fromUtf8(error->message));
        // A bin can come back together with an error. It is still floating, so it is sunk before
        // being released.
        g_clear_error(&error);
        if (input)
            gst_object_unref(gst_object_ref_sink(input));
        return nullptr;
    }
    GstElement* pipeline = GST_ELEMENT(gst_object_ref_sink(gst_pipeline_new("announcement-recorder")));
    GstElement* parts[] = { input, gst_element_factory_make("audioconvert", nullptr),
        gst_element_factory_make("audioresample", nullptr), gst_element_factory_make("level", nullptr),
        gst_element_factory_make("wavenc", nullptr), gst_element_factory_make("filesink", nullptr) };
    bool complete = true;
    // The pipeline takes over each part that exists, so when one is missing, releasing the
    // pipeline frees the others.
    for (GstElement* part : parts) {
        if (part)
            gst_bin_add(GST_BIN(pipeline), part);
        complete = complete && part;
    }
    if (!complete) {
        *why
            = QStringLiteral("an element of audioconvert, audioresample, level, wavenc, filesink is missing");
        gst_object_unref(pipeline);
        return nullptr;
    }
    auto [in, convert, resample, level, encoder, file] = parts;
    // Only the sample format is fixed; rate and channel count are left to negotiation between the
    // source and the converters.
    GstCaps* samples = gst_caps_from_string("audio/x-raw,format=S16LE");
    const bool linked = gst_element_link_many(in, convert, resample, nullptr)
        && gst_element_link_filtered(resample, level, samples)
        && gst_element_link_many(level, encoder, file, nullptr);
    gst_caps_unref(samples);
    if (!linked) {
        *why = QStringLiteral("the source '%1' does not link to the encoder").arg(QString::fromUtf8(source));
        gst_object_unref(pipeline);
        return nullptr;
    }
    g_object_set(level, "post-messages", TRUE, "interval", kLevelIntervalNs, nullptr);
    g_object_set(file, "location", path.toUtf8().constData(), nullptr);
    // The closing step posts its report after NULL: the bus must keep it.
    gst_pipeline_set_auto_flush_bus(GST_PIPELINE(pipeline), FALSE);
    return pipeline;
}

} // namespace

AnnouncementRecorder::AnnouncementRecorder(
    const Clock& clock, TimerFactory& timers, EventLog& log, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_log(log)
    , m_guard(timers.createTimer())
{
    m_guard->setSingleShot(true);
    connect(m_guard.get(), &Timer::timeout, this, [this] {
        // A timeout that arrives once closing has begun must not queue a second Close.
        if (!m_stopping || m_closing)
            return;
        m_log.write(
            QStringLiteral("announcement recording: no end of stream within %1 ms; the file is closed "
                           "without it")
                .arg(kStopGuardMs));
        close(Outcome::Finished);
    });
}

AnnouncementRecorder::~AnnouncementRecorder()
{
    if (!m_pipeline)
        return;
    m_log.write(QStringLiteral("announcement recording cut off: %1").arg(m_path));
    // The destructor does not wait for the thread: the step carries its own path and pipeline
    // reference. It has to be queued before release() gives up the pool, and is left out when
    // close() has already queued one.
    if (!m_closing)
        queue(m_steps, m_pipeline, Step::Kind::Close, m_path, true);
    release();
}

int AnnouncementRecorder::meterPercent(double peakDb)
{
    // NaN and -inf (digital silence) fail the comparison too.
    if (!(peakDb > kMeterFloorDb))
        return 0;
    if (peakDb >= 0)
        return 100;
    // -20 dB lies 40 dB above the floor of -60: 40 / 60 * 100 = 66.7, rounded to 67.
    return int(std::lround((peakDb - kMeterFloorDb) / -kMeterFloorDb * 100));
}

bool AnnouncementRecorder::start(const QString& folder, QString* error)
{
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // This also refuses a start shortly after stop(): the recording counts as running until its
    // file is closed and onClosed() has released the pipeline.
    if (recording())
        return fail(tr8(kAlreadyRecording));
    GError* initError = nullptr;
    if (!gst_init_check(nullptr, nullptr, &initError)) {
        const QString why = QString::fromUtf8(initError ? initError->message : "gst_init failed");
        g_clear_error(&initError);
        m_log.write(QStringLiteral("announcement recording not started: %1").arg(why));
        return fail(tr8(kCannotBuild));
    }
    if (!QDir().mkpath(folder)) {
        m_log.write(
            QStringLiteral("announcement recording not started: cannot create folder %1").arg(folder));
        return fail(tr8(kCannotCreateFolder).arg(folder));
    }
    const QDir dir(folder);
    const QString stem
        = QStringLiteral("Anons ") + m_clock.now().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    const QString path = reserveFile(dir, stem);
    if (path.isEmpty()) {
        const QString wanted = dir.filePath(stem + QStringLiteral(".wav"));
        m_log.write(QStringLiteral("announcement recording not started: cannot create %1").arg(wanted));
        return fail(tr8(kCannotCreateFile).arg(wanted));
    }
    const QByteArray source = sourceDescription();
    QString why;
    GstElement* pipeline = buildPipeline(source, path, &why);
    GError* poolError = nullptr;
    // At most one thread, which is what makes the steps run in the order they were queued.
    GThreadPool* steps = pipeline ? g_thread_pool_new(&runStep, nullptr, 1, FALSE, &poolError) : nullptr;
    // Covers both failures: without a pipeline no pool is made, and why already holds the reason
    // from buildPipeline().
    if (!steps) {
        if (poolError)
            why = QString::fromUtf8(poolError->message);
        g_clear_error(&poolError);
        if (pipeline)
            gst_object_unref(pipeline);
        // The name was reserved by creating an empty file, which a refused start must not leave
        // behind.
        QFile::remove(path);
        m_log.write(QStringLiteral("announcement recording not started: %1").arg(why));
        return fail(tr8(kCannotBuild));
    }

    // The members change only after the checks above have passed, so a refused start leaves path()
    // at the last recording.
    m_pipeline = pipeline;
    m_steps = steps;
    m_path = path;
    m_stopping = false;
    m_closing = false;
    m_failure.clear();
    GstBus* bus = gst_element_get_bus(m_pipeline);
    m_busWatch = gst_bus_add_watch(bus, &AnnouncementRecorder::onBusMessage, this);
    gst_object_unref(bus);
    queue(m_steps, m_pipeline, Step::Kind::Play);
    m_log.write(QStringLiteral("announcement recording started: source '%1', file %2")
                    .arg(QString::fromUtf8(source), path));
    return true;
}

void AnnouncementRecorder::stop()
{
    // Repeated calls, and calls while the file is being closed, do nothing, so the guard is not
    // started again.
    if (!recording() || m_stopping || m_closing)
        return;
    m_stopping = true;
    queue(m_steps, m_pipeline, Step::Kind::EndStream);
    // The guard covers an end of stream that never arrives, for instance because Play still holds
    // the thread or the source does not react.
    m_guard->start(kStopGuardMs);
}

// TRUE keeps the watch for the next message. After the closing report, release() has already
// removed the watch and the value no longer matters.
int AnnouncementRecorder::onBusMessage(GstBus*, GstMessage* message, void* self)
{
    // Nothing of the recorder is touched after handle(): a receiver of its signals may have deleted it.
    static_cast<AnnouncementRecorder*>(self)->handle(message);
    return TRUE;
}

// Once m_closing is set, only the closing report still counts: levels, ends and errors that were
// already waiting on the bus are dropped.
void AnnouncementRecorder::handle(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ELEMENT:
        if (!m_closing && gst_message_has_name(message, "level"))
            onLevel(message);
        break;
    case GST_MESSAGE_EOS:
        // Asked for by stop(), or the source ended by itself: the header is written either way.
        if (!m_closing && GST_MESSAGE_SRC(message) == GST_OBJECT(m_pipeline))
            close(Outcome::Finished);
        break;
    case GST_MESSAGE_ERROR: {
        // A failed start can post several errors. The first one closes the recording and is
        // logged; the rest end here.
        if (m_closing)
            break;
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        m_log.write(QStringLiteral("announcement recording failed: %1 (%2)")
                        .arg(QString::fromUtf8(error ? error->message : "unknown error"),
                            QString::fromUtf8(debug ? debug : "")));
        g_clear_error(&error);
        g_free(debug);
        close(Outcome::Failed, tr8(kRecordingFailed));
        break;
    }
    case GST_MESSAGE_APPLICATION:
        if (gst_message_has_name(message, kClosedMessage)) {
            gboolean kept = FALSE;
            gst_structure_get_boolean(gst_message_get_structure(message), "kept", &kept);
            onClosed(kept);
        }
        break;
    default:
        break;
    }
}

void AnnouncementRecorder::onLevel(GstMessage* message)
{
    // level still reports its channels in a GValueArray.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    const GValue* peaks = gst_structure_get_value(gst_message_get_structure(message), "peak");
    if (!peaks || !G_VALUE_HOLDS(peaks, g_value_array_get_type()))
        return;
    const auto* channels = static_cast<const GValueArray*>(g_value_get_boxed(peaks));
    // Stereo peaks of -20 and -12 dB give -12, which the meter shows as 80. With no channels the
    // value stays at minus infinity and the meter shows 0.
    double loudest = -INFINITY;
    for (guint i = 0; channels && i < channels->n_values; ++i)
        loudest = std::fmax(loudest, g_value_get_double(&channels->values[i]));
    G_GNUC_END_IGNORE_DEPRECATIONS
    Q_EMIT levelChanged(meterPercent(loudest));
}

// Callers check m_closing first, so a recording gets one Close step. The outcome is not emitted
// here but kept in m_failure until the report arrives, since the file is still open at this point.
void AnnouncementRecorder::close(Outcome outcome, const QString& message)
{
    m_closing = true;
    m_guard->stop();
    m_failure = outcome == Outcome::Failed ? message : QString();
    queue(m_steps, m_pipeline, Step::Kind::Close, m_path, outcome == Outcome::Finished);
}

void AnnouncementRecorder::onClosed(bool kept)
{
    // Released before a signal goes out, so that recording() is already false and a receiver can
    // call start() at once.
    release();
    // A local copy, because the member is cleared for the next recording before the signal is
    // emitted.
    QString failure = m_failure;
    m_stopping = false;
    m_closing = false;
    m_failure.clear();
    // No error was reported, yet the closing step kept nothing: the user is told that no sound
    // arrived.
    if (failure.isEmpty() && !kept) {
        m_log.write(QStringLiteral("announcement recording held no audio; %1 removed").arg(m_path));
        failure = tr8(kNothingRecorded);
    }
    // Emitted last: a receiver may start the next recording or delete the recorder.
    if (failure.isEmpty()) {
        m_log.write(QStringLiteral("announcement recorded: %1").arg(m_path));
        Q_EMIT finished(m_path);
    } else {
        Q_EMIT failed(failure);
    }
}

void AnnouncementRecorder::release()
{
    // Without its watch the bus no longer calls into this object, which the destructor relies on.
    if (m_busWatch)
        g_source_remove(m_busWatch);
    m_busWatch = 0;
    // The steps still queued run to their end; the pool goes with its last one.
    g_thread_pool_free(m_steps, FALSE, FALSE);
    m_steps = nullptr;
    // Gives up the recorder's own reference only; a step that is queued or running still holds
    // one, and the last to let go frees the pipeline.
    gst_object_unref(m_pipeline);
    m_pipeline = nullptr;
}

} // namespace tanvolet
