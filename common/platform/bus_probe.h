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

// The connection called name, made to address once the bus answered the probe (at once when it is connected
// already; a connection that was lost is made afresh). then(true) when connected, then(false) when the bus
// does not answer or refuses; called from the event loop unless the connection already stood.
void connectWhenAnswering(const QString& address, const QString& name, int timeoutMs, QObject* context,
    std::function<void(bool)> then);

// The buses as Qt finds them: DBUS_SYSTEM_BUS_ADDRESS, else the well-known socket; DBUS_SESSION_BUS_ADDRESS,
// else the user's runtime folder's "bus" (empty without one).
QString systemBusAddress();
QString sessionBusAddress();

} // namespace tanvolet
