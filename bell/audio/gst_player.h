#pragma once

#include "bell/audio/player.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;

namespace tanvolet {

// The player on GStreamer's playbin. The audio sink is the default one unless the environment variable
// TANVOLET_AUDIO_SINK holds a sink description (tests: "fakesink sync=true"). End-of-media and errors
// arrive through a bus watch on the thread's event loop.
class GstPlayer final : public Player
{
    Q_OBJECT
public:
    explicit GstPlayer(QObject* parent = nullptr);
    ~GstPlayer() override;

    void setSource(const QString& path) override;
    void play() override;
    void stop() override;
    void setVolume(int volume) override;
    int volume() const override { return m_volume; }
    QString currentSource() const override { return m_source; }
    State state() const override { return m_state; }

    // The sink in use, for the event log ("default" or the description given).
    QString sinkDescription() const { return m_sinkDescription; }
    // The gain the pipeline applies now (playbin's linear volume).
    double pipelineGain() const;
    // Empty when the pipeline could be made; else why not.
    QString setUpError() const { return m_setUpError; }

private:
    static int onBusMessage(GstBus* bus, GstMessage* message, void* self);
    void handle(GstMessage* message);
    void reportError(const QString& text);

    GstElement* m_playbin = nullptr;
    unsigned m_busWatch = 0;
    QString m_source;
    State m_state = State::Idle;
    int m_volume = 100;
    QString m_sinkDescription;
    QString m_setUpError;
};

} // namespace tanvolet
