#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>

namespace tanvolet {

// Runs work on a thread of its own (low priority) and hands its result to done on context's thread; nothing
// is handed over once context is gone. For blocking network and file work that must never hold the thread
// that rings the bells.
template <typename Result>
void inBackground(QObject* context, std::function<Result()> work, std::function<void(Result)> done)
{
    QPointer<QObject> guard(context);
    QThread* thread = QThread::create([work = std::move(work), done = std::move(done), guard] {
        Result result = work();
        if (QObject* target = guard.data())
            QMetaObject::invokeMethod(
                target,
                [guard, done, result] {
                    if (guard)
                        done(result);
                },
                Qt::QueuedConnection);
    });
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::LowPriority);
}

} // namespace tanvolet
