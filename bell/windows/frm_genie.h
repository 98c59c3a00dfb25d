#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmGenie;
}

namespace tanvolet {

class EventLog;
class PowerOffLauncher;
class Timer;
class TimerFactory;

// The end of the day: one minute counted down on a bar, then the power-off program is started; "Programı
// Çalıştır" keeps the bell program going, "İPTAL" ends it and leaves the computer on. While the bar is full
// the power-off program is started again whenever no copy of it runs (a refused power-off is asked for
// again, but copies never pile up).
class frmGenie : public QWidget
{
    Q_OBJECT
public:
    frmGenie(TimerFactory& timers, PowerOffLauncher& powerOff, EventLog& log, QWidget* parent = nullptr);
    ~frmGenie() override;

    int progress() const;
    // Timer1: one step of the bar; once it is full, the power-off.
    void Timer1_Timer();
    // Closed by a load of the main window: the count stops, the computer stays on, and the load (not this
    // window) puts the schedule in step again.
    void dismiss();

Q_SIGNALS:
    // "Programı Çalıştır" (or the window closed): the schedule goes on.
    void keepRunning();
    // "İPTAL": the bell program ends, the computer stays on.
    void cancelRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void finish();
    // The bar stops and a copy of the power-off program still running is ended.
    void stopCounting();

    std::unique_ptr<Ui::frmGenie> m_ui;
    PowerOffLauncher& m_powerOff;
    EventLog& m_log;
    std::unique_ptr<Timer> m_timer;
    bool m_done = false;
    QString m_lastFailure;
};

} // namespace tanvolet
