#include "bell/audio/pulse_master_volume.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <climits>
#include <functional>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>
#include <pulse/volume.h>

namespace tanvolet {

namespace {

static_assert(PA_VOLUME_NORM == 0x10000U, "the level mapping takes PA_VOLUME_NORM as the full channel");

// The server resolves this name itself, so one request reaches whatever sink is the default now.
constexpr char kDefaultSink[] = "@DEFAULT_SINK@";

enum class Step {
    Done,
    Lost, // the connection turned out closed: worth one more try on a new one
    Failed,
};

struct SinkState
{
    bool done = false;
    bool found = false;
    std::uint32_t index = 0;
    pa_cvolume volume {};
    pa_channel_map map {};
};

void onSinkInfo(pa_context*, const pa_sink_info* info, int endOfList, void* userdata)
{
    auto* sink = static_cast<SinkState*>(userdata);
    if (endOfList != 0 || !info) {
        sink->done = true;
        return;
    }
    sink->found = true;
    sink->index = info->index;
    sink->volume = info->volume;
    sink->map = info->channel_map;
}

void onSuccess(pa_context*, int success, void* userdata)
{
    *static_cast<bool*>(userdata) = success != 0;
}

// Front-left where the channel map names it, else the first channel (a mono sink).
pa_volume_t leftChannel(const SinkState& sink)
{
    const unsigned channels = std::min<unsigned>(sink.volume.channels, sink.map.channels);
    for (unsigned i = 0; i < channels; ++i) {
        if (sink.map.map[i] == PA_CHANNEL_POSITION_FRONT_LEFT)
            return sink.volume.values[i];
    }
    return sink.volume.channels > 0 ? sink.volume.values[0] : PA_VOLUME_MUTED;
}

// Runs the loop until finished() or the deadline; false at the deadline or on a loop error.
bool runUntil(pa_mainloop* loop, const QDeadlineTimer& deadline, const std::function<bool()>& finished)
{
    while (!finished()) {
        const qint64 leftNs = deadline.remainingTimeNSecs();
        if (leftNs <= 0)
            return false;
        const int leftUs = int(std::min<qint64>(leftNs / 1000 + 1, INT_MAX));
        if (pa_mainloop_prepare(loop, leftUs) < 0 || pa_mainloop_poll(loop) < 0
            || pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

} // namespace

// A main loop and a context that live and die together. The loop is only ever run from inside a call.
struct PulseMasterVolume::Connection
{
    ~Connection() { close(); }

    Reach open(const QDeadlineTimer& deadline)
    {
        if (context && pa_context_get_state(context) == PA_CONTEXT_READY)
            return Reach::Answered;
        close();
        loop = pa_mainloop_new();
        context = loop ? pa_context_new(pa_mainloop_get_api(loop), "Tanvolet") : nullptr;
        // Never start a sound server of our own: a bell program is no session manager.
        if (!context || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            close();
            return Reach::NoServer;
        }
        const bool settled = runUntil(loop, deadline, [this] {
            const pa_context_state_t state = pa_context_get_state(context);
            return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
        });
        if (settled && pa_context_get_state(context) == PA_CONTEXT_READY)
            return Reach::Answered;
        close();
        return settled ? Reach::NoServer : Reach::NoAnswer;
    }

    void close()
    {
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        if (loop) {
            pa_mainloop_free(loop);
            loop = nullptr;
        }
    }

    bool alive() const { return context && pa_context_get_state(context) == PA_CONTEXT_READY; }

    // Waits for an operation and releases it. A server that does not answer in time loses the connection,
    // so that no answer of it reaches a later call.
    Step await(pa_operation* operation, const QDeadlineTimer& deadline)
    {
        if (!operation)
            return alive() ? Step::Failed : Step::Lost;
        const bool finished = runUntil(loop, deadline,
            [operation] { return pa_operation_get_state(operation) != PA_OPERATION_RUNNING; });
        const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        if (!finished)
            pa_operation_cancel(operation);
        pa_operation_unref(operation);
        if (done)
            return Step::Done;
        if (!finished) {
            close();
            return Step::Failed;
        }
        return alive() ? Step::Failed : Step::Lost;
    }

    Step readDefaultSink(SinkState& sink, const QDeadlineTimer& deadline)
    {
        sink = SinkState();
        const Step step
            = await(pa_context_get_sink_info_by_name(context, kDefaultSink, onSinkInfo, &sink), deadline);
        return step == Step::Done && !sink.found ? Step::Failed : step;
    }

    Step writeLevel(int level, const QDeadlineTimer& deadline)
    {
        SinkState sink;
        if (const Step step = readDefaultSink(sink, deadline); step != Step::Done)
            return step;
        pa_cvolume volume;
        if (!pa_cvolume_set(&volume, sink.volume.channels, master_volume::pulseVolumeFromLevel(level)))
            return Step::Failed;
        bool accepted = false;
        const Step step
            = await(pa_context_set_sink_volume_by_index(context, sink.index, &volume, onSuccess, &accepted),
                deadline);
        return step == Step::Done && !accepted ? Step::Failed : step;
    }

    // One exchange within the timeout. A connection the server closed since the last call (it restarted)
    // shows only when it is used: then the exchange runs once more on a new one.
    Step exchange(std::chrono::milliseconds timeout, const std::function<Step(const QDeadlineTimer&)>& run)
    {
        const QDeadlineTimer deadline(timeout);
        Step step = Step::Lost;
        for (int attempt = 0; attempt < 2 && step == Step::Lost; ++attempt)
            step = open(deadline) == Reach::Answered ? run(deadline) : Step::Failed;
        return step;
    }

    pa_mainloop* loop = nullptr;
    pa_context* context = nullptr;
};

PulseMasterVolume::PulseMasterVolume(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
    , m_connection(std::make_unique<Connection>())
{ }

PulseMasterVolume::~PulseMasterVolume() = default;

PulseMasterVolume::Reach PulseMasterVolume::reach()
{
    return m_connection->open(QDeadlineTimer(m_timeout));
}

std::optional<int> PulseMasterVolume::level()
{
    SinkState sink;
    const Step step = m_connection->exchange(m_timeout,
        [&](const QDeadlineTimer& deadline) { return m_connection->readDefaultSink(sink, deadline); });
    if (step != Step::Done)
        return std::nullopt;
    return master_volume::levelFromPulseVolume(leftChannel(sink));
}

bool PulseMasterVolume::setLevel(int level)
{
    return m_connection->exchange(m_timeout, [&](const QDeadlineTimer& deadline) {
        return m_connection->writeLevel(level, deadline);
    }) == Step::Done;
}

} // namespace tanvolet
