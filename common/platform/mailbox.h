#pragma once

#include <QMetaObject>
#include <QObject>
#include <functional>
#include <mutex>

namespace tanvolet {

// Carries messages from a worker thread to an object on its own thread. The object closes the mailbox when it
// is destroyed; a message posted before that is dropped by Qt with the object's other events. Shared (by
// shared_ptr) between the object and its workers, which may outlive it; nothing here posts from a destructor,
// so a message still queued when the application ends is simply freed.
template <typename Receiver> class Mailbox
{
public:
    explicit Mailbox(Receiver* receiver)
        : m_receiver(receiver)
    { }

    void post(std::function<void(Receiver*)> message)
    {
        const std::lock_guard lock(m_mutex);
        if (m_receiver)
            QMetaObject::invokeMethod(
                m_receiver, [to = m_receiver, message = std::move(message)] { message(to); },
                Qt::QueuedConnection);
    }
    // From the receiver's destructor: later messages go nowhere.
    void close()
    {
        const std::lock_guard lock(m_mutex);
        m_receiver = nullptr;
    }

private:
    std::mutex m_mutex;
    Receiver* m_receiver;
};

} // namespace tanvolet
