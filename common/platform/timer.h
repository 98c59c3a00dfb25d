/*
 * Puts an abstract timer between the logic and QTimer, so that code given a Timer or a
 * TimerFactory does not depend on what drives it. QtTimer hands its calls to a QTimer of its own,
 * and that timer's timeout comes out as the base class signal, the one to connect to.
 */
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

namespace tanvolet {

// A timer as the logic sees it: the program uses QTimer underneath, tests and the simulator a
// manual timer driven by ManualClock::advance.
class Timer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setInterval(int ms) = 0;
    virtual int interval() const = 0;
    virtual void setSingleShot(bool singleShot) = 0;
    virtual bool isSingleShot() const = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

    // Built on the two virtuals, so a subclass need not supply it. QtTimer's own start() hides
    // this overload; call it through a Timer.
    void start(int ms)
    {
        setInterval(ms);
        start();
    }

Q_SIGNALS:
    void timeout();
};

class TimerFactory
{
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<Timer> createTimer() = 0;
};

class QtTimer final : public Timer
{
    Q_OBJECT
public:
    QtTimer();
    void setInterval(int ms) override { m_timer.setInterval(ms); }
    int interval() const override { return m_timer.interval(); }
    void setSingleShot(bool singleShot) override { m_timer.setSingleShot(singleShot); }
    bool isSingleShot() const override { return m_timer.isSingleShot(); }
    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

class QtTimerFactory final : public TimerFactory
{
public:
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<QtTimer>(); }
};

} // namespace tanvolet
