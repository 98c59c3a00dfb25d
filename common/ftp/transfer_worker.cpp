#include "common/ftp/transfer_worker.h"

#include <QMetaObject>
#include <QThread>
#include <mutex>

namespace tanvolet {

// The worker leaves when it is destroyed; a message posted before that is dropped by Qt with the worker's
// other events. Nothing here posts from a destructor.
struct TransferWorker::Mailbox
{
    std::mutex mutex;
    TransferWorker* worker = nullptr;

    void post(std::function<void(TransferWorker*)> message)
    {
        const std::lock_guard lock(mutex);
        if (worker)
            QMetaObject::invokeMethod(
                worker, [to = worker, message = std::move(message)] { message(to); }, Qt::QueuedConnection);
    }
};

TransferWorker::TransferWorker(QObject* parent)
    : QObject(parent)
    , m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->worker = this;
    qRegisterMetaType<tanvolet::TransferStatus>();
}

TransferWorker::~TransferWorker()
{
    cancel();
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->worker = nullptr;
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
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    m_cancel = cancelled;
    const std::shared_ptr<Mailbox> mailbox = m_mailbox;
    QThread* thread = QThread::create([account, job = std::move(job), requestLines, mailbox, cancelled] {
        FtpSession ftp(account);
        ftp.setRequestLines(requestLines);
        ftp.setStatus([&ftp, mailbox, cancelled](const TransferStatus& status) {
            if (cancelled->load())
                ftp.cancel();
            mailbox->post([status](TransferWorker* worker) { Q_EMIT worker->status(status); });
        });
        const bool ok = !cancelled->load() && ftp.FtpBaglan() && job(ftp) && !cancelled->load();
        const QString error = ok ? QString() : ftp.lastError();
        mailbox->post([ok, error](TransferWorker* worker) {
            worker->m_running = false;
            Q_EMIT worker->finished(ok, error);
        });
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
    return true;
}

} // namespace tanvolet
