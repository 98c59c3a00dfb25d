#pragma once

#include <QObject>
#include <QString>
#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;
typedef struct _GThreadPool GThreadPool;

namespace tanvolet {

class Clock;
class EventLog;
class Timer;
class TimerFactory;

// Records an announcement from the microphone into a WAV file, beside a bell that may ring meanwhile. The
// source is the description in the environment variable TANVOLET_AUDIO_SOURCE when set (tests), else
// pulsesrc when present, else autoaudiosrc. Every state change of the pipeline runs on a thread of the
// recording's own, in the order asked: a sound server that hangs (libpulse waits up to 30 s for an answer)
// holds that thread, never the program's. Bus messages arrive through a bus watch on the thread's event
// loop.
class AnnouncementRecorder : public QObject
{
    Q_OBJECT
public:
    // How long stop() waits for the end of the stream before closing the file without it.
    static constexpr int kStopGuardMs = 3000;

    AnnouncementRecorder(const Clock& clock, TimerFactory& timers, EventLog& log, QObject* parent = nullptr);
    // A recording still running is closed on the recording's thread; its file is kept when it holds audio.
    ~AnnouncementRecorder() override;

    // Creates the folder when missing and starts recording into "Anons yyyy-MM-dd HH.mm.ss.wav" there (the
    // current time; " (2)", " (3)"... when that name is taken). False with a message for the user in *error
    // when the pipeline cannot be made or the file cannot be created, or a recording runs already.
    bool start(const QString& folder, QString* error);
    // Ends the recording: the end of the stream lets the WAV header be written; finished() or failed()
    // follows once the file is closed.
    void stop();

    // From a successful start until finished() or failed() was emitted.
    bool recording() const { return m_pipeline != nullptr; }
    // The file of the recording that runs, or of the last one.
    QString path() const { return m_path; }

    // A level meter's position, 0 to 100, for a peak in dB: -60 dB and below (silence) is 0, full scale 100.
    static int meterPercent(double peakDb);

Q_SIGNALS:
    // The loudest peak of the last 100 ms, as meterPercent() places it.
    void levelChanged(int percent);
    // The recording is complete (stopped, or its source ended) and its file closed.
    void finished(const QString& path);
    // The recording could not be made (no microphone, the sound server is down, nothing was heard); the
    // message is for the user, the details are in the event log. Nothing of it is kept.
    void failed(const QString& message);

private:
    enum class Outcome { Finished, Failed };
    static int onBusMessage(GstBus* bus, GstMessage* message, void* self);
    void handle(GstMessage* message);
    void onLevel(GstMessage* message);
    void close(Outcome outcome, const QString& message = {});
    void onClosed(bool kept);
    void release();

    const Clock& m_clock;
    EventLog& m_log;
    std::unique_ptr<Timer> m_guard;
    GstElement* m_pipeline = nullptr;
    GThreadPool* m_steps = nullptr;
    unsigned m_busWatch = 0;
    QString m_path;
    bool m_stopping = false;
    bool m_closing = false;
    QString m_failure;
};

} // namespace tanvolet
