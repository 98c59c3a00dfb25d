/*
 * Runs one FTP job at a time on its own thread. The thread works on copies and shared pointers,
 * and its status and end come back as messages posted to the mailbox.
 */
#include "common/ftp/transfer_worker.h"

#include <QMetaObject>
#include <QThread>

namespace tanvolet {

TransferWorker::TransferWorker(QObject* parent)
    : QObject(parent)
    , m_mailbox(std::make_shared<Mailbox<TransferWorker>>(this))
{
    qRegisterMetaType<tanvolet::TransferStatus>();
}

TransferWorker::~TransferWorker()
{
    // The thread is not waited for, so the job may run on after this.
    cancel();
    m_mailbox->close();
}

void TransferWorker::cancel()
{
    if (m_cancel)
        m_cancel->store(true);
}

bool TransferWorker::start(const FtpAccount& account, Job job, bool requestLines)
{
    if (m_running)
        return false;
    m_running = true;
    // A new flag for each job, so cancelling an old one cannot stop the next.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancelled;
    const std::shared_ptr<Mailbox<TransferWorker>> mailbox = m_mailbox;
    QThread* thread = QThread::create([account, job = std::move(job), requestLines, mailbox, cancelled] {
        FtpSession ftp(account);
        ftp.setRequestLines(requestLines);
        ftp.shareCancelFlag(cancelled);
        ftp.setStatus([mailbox](const TransferStatus& status) {
            mailbox->post([status](TransferWorker* worker) { Q_EMIT worker->status(status); });
        });
        // The last look at the flag makes a job cancelled late count as failed.
        const bool ok = !cancelled->load() && ftp.FtpBaglan() && job(ftp) && !cancelled->load();
        const QString error = ok ? QString() : ftp.lastError();
        mailbox->post([ok, error](TransferWorker* worker) {
            // Cleared before the signal, so a slot of finished can start the next job.
            worker->m_running = false;
            Q_EMIT worker->finished(ok, error);
        });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
    return true;
}

} // namespace tanvolet
