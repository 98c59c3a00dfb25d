#pragma once

#include <QString>

namespace tanvolet {

// Who hears the relay board's answers: the bell engine.
class AmplifierListener
{
public:
    virtual ~AmplifierListener() = default;
    // The board confirmed the switch; isOn() already tells the new state.
    virtual void amplifierConfirmed(bool on) = 0;
    // After a confirmation (and the settling wait after "on"): what waited for that state goes on.
    virtual void amplifierReady(bool on) = 0;
    // The request for that state was given up after the failed confirmations; the user has been told.
    virtual void amplifierRequestDropped(bool on) = 0;
};

// Switching the amplifier through the relay board. Requests answer later, never from inside the call: the
// confirmation arrives through the listener from a timer or an I/O event.
class Amplifier
{
public:
    virtual ~Amplifier() = default;
    void setListener(AmplifierListener* listener) { m_listener = listener; }

    // Automatic requests.
    virtual void AnfiAc() = 0;
    virtual void AnfiKapat() = 0;
    // The manual buttons' actions (also pressed by announcement commands and the external values): the
    // amplifier switched on by hand stays on until switched off by hand.
    virtual void AnfiyiAcDugmesi() = 0;
    virtual void AnfiyiKapatDugmesi() = 0;
    // Closes the link to the board (the program ends).
    virtual void closeLink() = 0;
    // The board confirmed "on" (and no "off" since).
    virtual bool isOn() const = 0;
    // On, and no "off" is on its way: what is about to sound can count on it.
    virtual bool staysOn() const = 0;
    // Switched on by the button (or the other program, or an announcement command): automatic "off"s leave
    // it on.
    virtual bool switchedOnByHand() const = 0;
    // The program is closing and ends once the board confirms "off".
    virtual bool exitPending() const = 0;
    virtual void setExitPending(bool pending) = 0;

protected:
    AmplifierListener* listener() const { return m_listener; }

private:
    AmplifierListener* m_listener = nullptr;
};

} // namespace tanvolet
