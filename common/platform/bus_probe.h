#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace tanvolet {

// Whether a bus daemon answers at a D-Bus address, asked without blocking. QtDBus connects on the caller's
// thread and waits without end for a socket that accepts and never answers (a hung bus daemon); the bell
// program's thread must never wait there, so a bus is connected only after it answered this probe: its
// first authentication line, within timeoutMs. Addresses other than "unix:path=" are taken as answering.
// done is called once, from the event loop, unless context is gone first.
void probeBus(const QString& address, int timeoutMs, QObject* context, std::function<void(bool)> done);

} // namespace tanvolet
