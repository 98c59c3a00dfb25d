#pragma once

#include "bell/audio/announcement_recorder.h"

#include <QDateTime>
#include <QWidget>
#include <memory>

namespace Ui {
class frmAnonsKayit;
}

namespace tanvolet {

class Clock;
class EventLog;
class MessageService;
class Timer;
class TimerFactory;

// "Mikrofonla Anons Kaydet": records an announcement from the microphone while showing the time recorded and
// the level heard. "Kaydı Durdur", or closing the window by its frame, ends the recording and keeps it.
// Modeless: the bell program goes on meanwhile.
class frmAnonsKayit : public QWidget
{
    Q_OBJECT
public:
    frmAnonsKayit(const Clock& clock, TimerFactory& timers, MessageService& messages, EventLog& log,
        QWidget* parent = nullptr);
    ~frmAnonsKayit() override;

    // Starts recording into folder and shows the window. When the recording cannot start, the user is told
    // why and the window stays closed: false. While a recording is being made, only raises the window.
    bool begin(const QString& folder);

Q_SIGNALS:
    // A recording ended and its file is complete; the window closes after this.
    void recorded(const QString& path);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void onKaydiDurdur();
    void onFinished(const QString& path);
    void onFailed(const QString& message);
    void showElapsed();

    const Clock& m_clock;
    MessageService& m_messages;
    std::unique_ptr<Ui::frmAnonsKayit> m_ui;
    AnnouncementRecorder m_recorder;
    std::unique_ptr<Timer> m_tick;
    QDateTime m_startedAt;
};

} // namespace tanvolet
