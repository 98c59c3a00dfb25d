#pragma once

#include "common/ftp/ftp_session.h"
#include "common/platform/mailbox.h"

#include <QObject>
#include <functional>
#include <memory>

namespace tanvolet {

// Runs FTP work on a thread of its own and reports back on the thread that started it: the bell program's
// thread never waits for the network, so a bell due during a download rings on time. One job at a time.
class TransferWorker : public QObject
{
    Q_OBJECT
public:
    // The job gets a logged-in session; its result is the job's success.
    using Job = std::function<bool(FtpSession& ftp)>;

    explicit TransferWorker(QObject* parent = nullptr);
    ~TransferWorker() override;

    // False when a job still runs.
    bool start(const FtpAccount& account, Job job, bool requestLines = false);
    bool running() const { return m_running; }
    // Asks the running job to stop; its end still arrives (as a failure).
    void cancel();

Q_SIGNALS:
    void status(const tanvolet::TransferStatus& status);
    // The job ended; error is the last failure (never a password).
    void finished(bool ok, const QString& error);

private:
    // Where a job's thread leaves its messages; shared with the job, which may outlive the worker.
    std::shared_ptr<Mailbox<TransferWorker>> m_mailbox;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    bool m_running = false;
};

} // namespace tanvolet
