#pragma once

#include <QObject>

class QSocketNotifier;

namespace tanvolet {

// SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, `systemctl stop`, Ctrl+C) delivered as a Qt signal on the
// thread that made the watcher: the handler only writes the signal's number into a pipe. One watcher per
// process.
class TerminationSignals : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    bool active() const { return m_notifier != nullptr; }
    // "SIGTERM", "SIGINT", "SIGHUP".
    static QString name(int signalNumber);

Q_SIGNALS:
    void received(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tanvolet
