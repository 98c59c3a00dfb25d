/*
 * Tests the amplifier controller against scripted boards and the USB relay link against a HID
 * device in memory. Rig joins a controller to two ScriptedLinks, a message service and a Listener
 * that all belong to one manual clock. A request makes the link queue an answer, clock.advance()
 * lets the controller's waits run out, and the Listener notes what the controller reported and at
 * which millisecond. Because the clock is manual, the expected times are exact.
 */
#include "bell/amplifier/amplifier_controller.h"
#include "bell/amplifier/hid_backend.h"
#include "bell/amplifier/relay_link.h"
#include "bell/amplifier/usb_relay_link.h"
#include "common/platform/manual_clock.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/scripted_message_service.h"

#include <QQueue>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// A board that answers from a script: each send queues the next scripted answer into the receive buffer,
// after a delay (ms) or never.
class ScriptedLink final : public RelayLink
{
public:
    struct Answer
    {
        QString text;
        int delayMs = 0; // < 0: never
    };
    explicit ScriptedLink(ManualClock& clock)
        : m_clock(clock)
    { }
    QQueue<Answer> answers;
    QStringList sent;
    bool sendFails = false;
    QStringList preparedPorts;
    QList<int> missingPorts;

    bool prepare(int portNumber, QString* error) override
    {
        // Noted before the check, so a refused port appears in the list too and the order of
        // attempts can be compared.
        preparedPorts.append(QString::number(portNumber));
        if (missingPorts.contains(portNumber)) {
            *error = "yok";
            return false;
        }
        return true;
    }
    bool send(bool on) override
    {
        // A failed send takes no answer from the script and leaves no trace in sent.
        if (sendFails)
            return false;
        sent.append(on ? "2" : "6");
        // With an empty script the board obeys: "1" to on, "0" to off. Silence therefore has to be
        // scripted, with a negative delay.
        const Answer answer = answers.isEmpty() ? Answer { on ? "1" : "0" } : answers.dequeue();
        if (answer.delayMs >= 0)
            m_pending.append({ m_clock.monotonicMs() + answer.delayMs, answer.text });
        return true;
    }
    // Empties the buffer as a serial read does: all answers due by now are joined in the order of
    // sending and removed, later ones stay. Two due answers "1" and "1" would read as "11".
    QString reply() override
    {
        QString buffer;
        for (qsizetype i = 0; i < m_pending.size();) {
            if (m_pending[i].first <= m_clock.monotonicMs()) {
                buffer += m_pending[i].second;
                m_pending.removeAt(i);
            } else {
                // Moves on only when nothing was removed, since removeAt() shifts the next answer
                // into place i.
                ++i;
            }
        }
        return buffer;
    }
    void close() override { ++closed; }
    int closed = 0;

private:
    ManualClock& m_clock;
    QList<std::pair<qint64, QString>> m_pending;
};

class Listener final : public AmplifierListener
{
public:
    explicit Listener(ManualClock& clock)
        : m_clock(clock)
    { }
    QStringList events; // "ms confirmed on" / "ms ready", ms counted from origin
    qint64 origin = 0;
    void amplifierConfirmed(bool on) override
    {
        events.append(QString("%1 confirmed %2").arg(m_clock.monotonicMs() - origin).arg(on ? "on" : "off"));
    }
    void amplifierReady(bool) override
    {
        events.append(QString("%1 ready").arg(m_clock.monotonicMs() - origin));
    }
    void amplifierRequestDropped(bool on) override
    {
        events.append(QString("%1 dropped %2").arg(m_clock.monotonicMs() - origin).arg(on ? "on" : "off"));
    }

private:
    ManualClock& m_clock;
};

const QString kProblemText
    = "Bilgisayar ile Amfi Kontrol Devresi arasında bir iletişim problemi var!\n"
      "Lütfen bağlantıları ve Amfi Kontrol Devresine elektrik gelip gelmediğini kontrol edin.";

// The order of the members matters: they are built from top to bottom, so clock comes before
// everything that refers to it, and amp comes last and is destroyed first.
struct Rig
{
    ManualClock clock { QDateTime(QDate(2026, 12, 14), QTime(8, 0)) };
    MemoryEventLog log { clock };
    ScriptedMessageService messages;
    ScriptedLink serial { clock };
    ScriptedLink usb { clock };
    Listener listener { clock };
    AmplifierController amp { clock, log, messages, serial, usb };
    Rig()
    {
        // Automatic switching on, port index 0 (COM1), settling index 0 (no wait).
        amp.setSettings({ true, 0, 0 });
        amp.setListener(&listener);
    }
    // The board confirmed "on" already; what it did on the way is forgotten.
    void startOn()
    {
        serial.answers.enqueue({ "1" });
        amp.AnfiAc();
        clock.advance(300);
        listener.events.clear();
        // The next request starts at 300 on the clock; its confirmation at 500 is then noted as
        // 200, the same figure as in a case that starts from off.
        listener.origin = clock.monotonicMs();
        serial.sent.clear();
    }
};

TEST(AmplifierControl, ConfirmationCycleAnswersAndRetries)
{
    struct Case
    {
        const char* what;
        bool on;
        QList<ScriptedLink::Answer> answers;
        qint64 runMs;
        QStringList expectedEvents;
        int expectedSends;
        bool expectedOn;
    };
    // The reply is read 200 ms after a send, and a wrong or missing one is followed by a new send
    // 10 s later. The second send is thus at 10200 and its read at 10400. In the 300 ms case the
    // second answer is due at 10500, so that read finds just the first.
    const QList<Case> cases = {
        { "on confirmed", true, { { "1" } }, 1000, { "200 confirmed on", "200 ready" }, 1, true },
        { "off confirmed", false, { { "0" } }, 1000, { "200 confirmed off", "200 ready" }, 1, false },
        // The late answer waits in the buffer and confirms the retry's read, before the second answer.
        { "answer after 300 ms", true, { { "1", 300 }, { "1", 300 } }, 11000,
            { "10400 confirmed on", "10400 ready" }, 2, true },
        { "two answers are not one", true, { { "11" }, { "1" } }, 11000,
            { "10400 confirmed on", "10400 ready" }, 2, true },
        { "off answered with on", false, { { "1" }, { "0" } }, 11000,
            { "10400 confirmed off", "10400 ready" }, 2, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        if (!c.on)
            r.startOn();
        for (const ScriptedLink::Answer& a : c.answers)
            r.serial.answers.enqueue(a);
        c.on ? r.amp.AnfiAc() : r.amp.AnfiKapat();
        EXPECT_EQ(r.amp.statusText(), c.on ? "Amfi Açılıyor..." : "Amfi Kapanıyor...");
        r.clock.advance(c.runMs);
        EXPECT_EQ(r.listener.events, c.expectedEvents);
        EXPECT_EQ(r.serial.sent.size(), c.expectedSends);
        EXPECT_EQ(r.amp.isOn(), c.expectedOn);
        // Has to be 0 in the cases that needed a second send as well.
        EXPECT_EQ(r.amp.failedAttempts(), 0);
        EXPECT_EQ(r.amp.acButtonEnabled(), !c.expectedOn);
        EXPECT_EQ(r.amp.kapatButtonEnabled(), c.expectedOn);
        EXPECT_TRUE(r.messages.shown.isEmpty());
    }
}

TEST(AmplifierControl, FiveFailuresTellTheUserOnceAndTheNextRequestCountsAfresh)
{
    Rig r;
    // The first request uses up five silent answers and the request at the end a sixth; the rest
    // are spare.
    for (int i = 0; i < 10; ++i)
        r.serial.answers.enqueue({ "", -1 });
    r.amp.AnfiAc();
    // Reads fall at 200, 10400, 20600, 30800 and 41000. The 19 s left after the last one show that
    // no sixth send and no second message follow.
    r.clock.advance(60000);
    // Five reads, 200 ms after each send, 10 s apart: the request is dropped after about 41 s.
    EXPECT_EQ(r.serial.sent.size(), 5);
    ASSERT_EQ(r.messages.shown.size(), 1);
    EXPECT_EQ(r.messages.shown[0].text, kProblemText);
    EXPECT_EQ(r.messages.shown[0].style, 48);
    EXPECT_EQ(r.messages.shown[0].title, "Hata");
    EXPECT_EQ(r.amp.statusText(), "Amfi Açma/Kapamada Problem!");
    EXPECT_EQ(r.amp.failedAttempts(), 0);
    EXPECT_FALSE(r.amp.isOn());
    // The schedule hears of the drop (at the fifth read) so that the waiting item is let go.
    EXPECT_EQ(r.listener.events, QStringList({ "41000 dropped on" }));

    r.amp.AnfiAc();
    r.clock.advance(200);
    // 1 and not 6: the dropped request left nothing in the count.
    EXPECT_EQ(r.amp.failedAttempts(), 1);
    EXPECT_EQ(r.messages.shown.size(), 1);
}

TEST(AmplifierControl, SendErrorsAreRetriedEveryTenSecondsWithoutCounting)
{
    Rig r;
    r.serial.sendFails = true;
    r.amp.AnfiAc();
    // The first send fails at 0 and the retries at 10000, 20000 and so on up to 90000, which makes
    // the nine log lines counted below.
    r.clock.advance(95000);
    EXPECT_EQ(r.amp.failedAttempts(), 0);
    EXPECT_TRUE(r.messages.shown.isEmpty());
    EXPECT_EQ(r.amp.statusText(), "Amfi Açılıyor..."); // "Tekrar Deniyor..." then the new request
    EXPECT_EQ(std::count_if(
                  r.log.lines.begin(), r.log.lines.end(), [](const QString& l) { return l == "amp retry"; }),
        9);
    r.serial.sendFails = false;
    // Runs to 105200: the retry at 100000 gets through and its answer is read at 100200.
    r.clock.advance(10200);
    EXPECT_TRUE(r.amp.isOn());
}

TEST(AmplifierControl, SettlingWaitComesBetweenConfirmationAndDispatcher)
{
    // The third setting delays ready but not the confirmation: index 10 adds 10000 ms to the 200
    // ms of the read.
    for (const auto& [index, readyAt] : { std::pair { 0, "200 ready" }, std::pair { 10, "10200 ready" } }) {
        Rig r;
        r.amp.setSettings({ true, 0, index });
        r.amp.AnfiAc();
        r.clock.advance(20000);
        EXPECT_EQ(r.listener.events, QStringList({ "200 confirmed on", readyAt }));
    }
}

TEST(AmplifierControl, ManualButtonsAndPortPreparation)
{
    Rig r;
    r.amp.AnfiyiAcDugmesi();
    // Set by the press itself, before the board has answered.
    EXPECT_EQ(r.amp.openedBy(), "AcDugmesi");
    r.clock.advance(300);
    EXPECT_TRUE(r.amp.isOn());
    r.amp.AnfiyiKapatDugmesi();
    EXPECT_EQ(r.amp.openedBy(), "");
    r.clock.advance(300);
    EXPECT_FALSE(r.amp.isOn());

    // A new load forgets what the board last said and any exit that waited for it.
    r.amp.AnfiyiAcDugmesi();
    r.clock.advance(300);
    r.amp.setExitPending(true);
    r.amp.resetState();
    EXPECT_FALSE(r.amp.isOn() || r.amp.exitPending() || r.amp.switchedOnByHand());
    EXPECT_EQ(r.amp.failedAttempts(), 0);

    // Automatic switching off: both buttons disabled, the port left alone.
    r.amp.setSettings({ false, 0, 0 });
    r.amp.prepare();
    EXPECT_FALSE(r.amp.acButtonEnabled() || r.amp.kapatButtonEnabled());
    // The list was not cleared before, so this also shows that the button presses above prepared
    // no port.
    EXPECT_TRUE(r.serial.preparedPorts.isEmpty());

    // A missing COM5 falls back to COM1, with the message; a missing COM1 too shows it once more.
    r.amp.setSettings({ true, 4, 0 });
    r.serial.missingPorts = { 5 };
    r.amp.prepare();
    EXPECT_EQ(r.serial.preparedPorts, QStringList({ "5", "1" }));
    r.clock.advance(0); // the message comes once the caller's load is over
    // The fallback is written into the settings: index 0 is COM1, as index 4 was COM5.
    EXPECT_EQ(r.amp.settings().portIndex, 0);
    ASSERT_EQ(r.messages.shown.size(), 1);
    EXPECT_EQ(r.messages.shown[0].text, "Bilgisayarınızda Com 5 portu bulunmamaktadır!");
    EXPECT_EQ(r.messages.shown[0].style, 16);
    EXPECT_EQ(r.messages.shown[0].title, "");
    EXPECT_TRUE(r.amp.acButtonEnabled());
    EXPECT_FALSE(r.amp.kapatButtonEnabled());

    r.serial.missingPorts = { 3, 1 };
    r.amp.setSettings({ true, 2, 0 });
    r.amp.prepare();
    r.clock.advance(0);
    // Counted over the whole test: one message for COM5 earlier, then two from this prepare(), the
    // last of them naming COM1.
    EXPECT_EQ(r.messages.shown.size(), 3);
    EXPECT_EQ(r.messages.shown[2].text, "Bilgisayarınızda Com 1 portu bulunmamaktadır!");

    // "USB" chosen: requests go to the USB link, no serial port is prepared.
    r.amp.setSettings({ true, 20, 0 });
    r.serial.preparedPorts.clear();
    r.amp.prepare();
    EXPECT_TRUE(r.serial.preparedPorts.isEmpty());
    r.amp.AnfiAc();
    EXPECT_EQ(r.usb.sent, QStringList({ "2" }));
}

// hidapi replaced by a board in memory: what was written, and the input reports it will hand out.
class FakeHid final : public HidBackend
{
public:
    bool present = true;
    bool opened = false;
    QList<QByteArray> written;
    QList<QByteArray> reports;
    int opens = 0;
    bool open(unsigned short vendorId, unsigned short productId) override
    {
        ++opens;
        opened = present && vendorId == 0x2268 && productId == 0x07D2;
        return opened;
    }
    bool isOpen() const override { return opened; }
    int write(const QByteArray& report) override
    {
        written.append(report);
        // Byte 0 of a hidapi write is the report number, so the first data byte is report[1]. The
        // board's answer is eight bytes with the new state in the first, and it stays queued when
        // the device is closed.
        if (present)
            reports.append(QByteArray(8, 0).replace(0, 1, QByteArray(1, report[1] == 1 ? 1 : 0)));
        return static_cast<int>(report.size());
    }
    QByteArray readPending() override { return reports.isEmpty() ? QByteArray() : reports.takeFirst(); }
    void close() override { opened = false; }
};

TEST(UsbRelayLink, PatternsRepliesAndTheStaleByte)
{
    ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    MemoryEventLog log(clock);
    FakeHid hid;
    UsbRelayLink link(hid, log);
    EXPECT_TRUE(link.send(true));
    ASSERT_EQ(hid.written.size(), 1);
    // The length is given because the pattern contains zero bytes; without it the text would end
    // at the first one.
    EXPECT_EQ(hid.written[0], QByteArray("\x00\x01\x01\x00\x00\x00\x00\x01\x00", 9));
    EXPECT_EQ(link.reply(), "1");
    EXPECT_FALSE(hid.isOpen()); // disconnected after the read

    link.send(false);
    EXPECT_EQ(hid.written[1], QByteArray("\x00\x00\x00\x00\x00\x00\x00\x00\x01", 9));
    EXPECT_EQ(link.reply(), "0");
    EXPECT_EQ(hid.opens, 2); // each request connects anew

    // Unplugged: nothing is written, the last report read still answers.
    link.send(true);
    // Two reports now wait, one queued by write() and this one; the reply is still a single "1".
    hid.reports.append(QByteArray("\x01\x00\x00\x00\x00\x00\x00\x00", 8));
    EXPECT_EQ(link.reply(), "1");
    hid.present = false;
    // Success is returned even without the board. The three writes counted next are the earlier
    // on, off and on; this request adds none, and the log line is what shows the missing board.
    EXPECT_TRUE(link.send(true));
    EXPECT_EQ(hid.written.size(), 3);
    EXPECT_EQ(link.reply(), "1");
    EXPECT_TRUE(log.contains("USB relay board 2268:07d2 not found"));
}

} // namespace
