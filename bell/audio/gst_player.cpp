#include "bell/audio/gst_player.h"

#include <QFileInfo>
#include <QMetaObject>
#include <gst/gst.h>

namespace tanvolet {

namespace {

// playbin flags: audio and software volume only; a picture inside an MP3 never asks for a video sink.
constexpr int kPlayFlagAudio = 0x02;
constexpr int kPlayFlagSoftVolume = 0x10;

void onElementSetup(GstElement*, GstElement* element, gpointer)
{
    GstElementFactory* factory = gst_element_get_factory(element);
    // The synthesizer's default gain is low; MIDI bells should be as loud as recorded ones.
    if (factory && g_strcmp0(GST_OBJECT_NAME(factory), "fluiddec") == 0)
        g_object_set(element, "synth-gain", 1.0, nullptr);
}

} // namespace

GstPlayer::GstPlayer(QObject* parent)
    : Player(parent)
{
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        m_setUpError = QString::fromUtf8(error ? error->message : "gst_init failed");
        g_clear_error(&error);
        return;
    }
    m_playbin = gst_element_factory_make("playbin", "player");
    if (!m_playbin) {
        m_setUpError = QStringLiteral("playbin is missing");
        return;
    }
    gst_object_ref_sink(m_playbin);
    g_object_set(m_playbin, "flags", kPlayFlagAudio | kPlayFlagSoftVolume, nullptr);
    // The flags alone still let playbin look for a display for a file that holds a video stream or a bare
    // picture (and a display sink without a display can crash the process). Null sinks leave such a stream
    // unlinked: the player reports an error instead.
    for (const char* property : { "video-sink", "text-sink" }) {
        if (GstElement* sink = gst_element_factory_make("fakesink", nullptr))
            g_object_set(m_playbin, property, sink, nullptr);
    }
    g_signal_connect(m_playbin, "element-setup", G_CALLBACK(onElementSetup), nullptr);

    const QByteArray sink = qgetenv("TANVOLET_AUDIO_SINK").trimmed();
    m_sinkDescription = sink.isEmpty() ? QStringLiteral("default") : QString::fromUtf8(sink);
    if (!sink.isEmpty()) {
        GstElement* bin = gst_parse_bin_from_description(sink.constData(), TRUE, &error);
        if (bin) {
            g_object_set(m_playbin, "audio-sink", bin, nullptr);
        } else {
            m_setUpError = QStringLiteral("audio sink '%1': %2")
                               .arg(m_sinkDescription, QString::fromUtf8(error ? error->message : "?"));
            g_clear_error(&error);
        }
    }
    GstBus* bus = gst_element_get_bus(m_playbin);
    m_busWatch = gst_bus_add_watch(bus, &GstPlayer::onBusMessage, this);
    gst_object_unref(bus);
}

GstPlayer::~GstPlayer()
{
    if (!m_playbin)
        return;
    if (m_busWatch)
        g_source_remove(m_busWatch);
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    gst_object_unref(m_playbin);
}

void GstPlayer::setSource(const QString& path)
{
    m_source = path;
    if (!m_playbin)
        return;
    gst_element_set_state(m_playbin, GST_STATE_NULL);
    if (m_state == State::Playing)
        m_state = State::Stopped;
    if (path.isEmpty())
        return;
    GError* error = nullptr;
    gchar* uri = gst_filename_to_uri(QFileInfo(path).absoluteFilePath().toUtf8().constData(), &error);
    g_object_set(m_playbin, "uri", uri, nullptr);
    g_free(uri);
    g_clear_error(&error);
}

void GstPlayer::play()
{
    if (!m_playbin) {
        reportError(m_setUpError);
        return;
    }
    if (m_source.isEmpty()) {
        reportError(QStringLiteral("no media loaded"));
        return;
    }
    m_state = State::Playing;
    if (gst_element_set_state(m_playbin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The error itself arrives on the bus; make sure the failure is reported even if it does not.
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        reportError(QStringLiteral("cannot start: %1").arg(m_source));
    }
}

void GstPlayer::stop()
{
    if (m_playbin)
        gst_element_set_state(m_playbin, GST_STATE_NULL);
    if (m_state == State::Playing)
        m_state = State::Stopped;
}

void GstPlayer::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, 100);
    if (m_playbin)
        g_object_set(m_playbin, "volume", signalGain(m_volume), nullptr);
}

double GstPlayer::pipelineGain() const
{
    double gain = 0;
    if (m_playbin)
        g_object_get(m_playbin, "volume", &gain, nullptr);
    return gain;
}

void GstPlayer::reportError(const QString& text)
{
    m_state = State::Stopped;
    // Reported on the next turn of the event loop, as the bus would.
    QMetaObject::invokeMethod(
        this, [this, text] { Q_EMIT error(text); }, Qt::QueuedConnection);
}

int GstPlayer::onBusMessage(GstBus*, GstMessage* message, void* self)
{
    static_cast<GstPlayer*>(self)->handle(message);
    return TRUE;
}

void GstPlayer::handle(GstMessage* message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        // Only the whole pipeline's end counts; one left over from a stream stopped since does not.
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(m_playbin) || m_state != State::Playing)
            return;
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        m_state = State::Stopped;
        Q_EMIT endOfMedia();
        break;
    case GST_MESSAGE_ASYNC_DONE: {
        // Ready to play. A file with no sound in it (a video or a bare picture under a sound's name) may
        // otherwise "play" for ever without an end or an error, and whatever follows it would never come.
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(m_playbin) || m_state != State::Playing)
            return;
        gint audioStreams = 0;
        g_object_get(m_playbin, "n-audio", &audioStreams, nullptr);
        if (audioStreams > 0)
            return;
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        m_state = State::Stopped;
        Q_EMIT this->error(QStringLiteral("no audio stream in %1").arg(m_source));
        break;
    }
    case GST_MESSAGE_ERROR: {
        if (m_state != State::Playing)
            return;
        GError* error = nullptr;
        gchar* debug = nullptr;
        gst_message_parse_error(message, &error, &debug);
        const QString text = QString::fromUtf8(error ? error->message : "unknown error");
        g_clear_error(&error);
        g_free(debug);
        gst_element_set_state(m_playbin, GST_STATE_NULL);
        m_state = State::Stopped;
        Q_EMIT this->error(text);
        break;
    }
    default:
        break;
    }
}

} // namespace tanvolet
