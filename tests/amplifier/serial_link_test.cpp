// The serial relay link against a board emulator on a pseudo-terminal pair made by socat: real bytes on a
// real port; the controller's timers run on the manual clock, real time is only waited for the bytes.
#include "bell/amplifier/amplifier_controller.h"
#include "bell/amplifier/serial_relay_link.h"
#include "common/platform/manual_clock.h"
#include "common/platform/settings_store.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/scripted_message_service.h"
#include "tests/support/serial_board.h"

#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

struct SerialRig
{
    QTemporaryDir dir;
    PtyPair pty { dir.path() };
    BoardEmulator board;
    ManualClock clock { QDateTime(QDate(2026, 12, 14), QTime(8, 0)) };
    MemoryEventLog log { clock };
    MemorySettingsStore settings;
    ScriptedMessageService messages;
    SerialRelayLink serial { settings, log };
    AmplifierController amp { clock, log, messages, serial, serial };

    SerialRig()
    {
        if (!pty.start() || !board.open(pty.boardEnd()))
            throw std::runtime_error("socat pty pair");
        settings.setValue("Tanvolet", "SeriPort", "COM3", pty.programEnd());
        amp.setSettings({ true, 2, 0 }); // COM3
        amp.prepare();
    }
    // One confirmation cycle: the bytes travel for real, then the 200 ms read on the manual clock.
    void cycle(int realWaitMs = 60)
    {
        QTest::qWait(realWaitMs);
        clock.advance(200);
    }
    // The retry 10 s after a failed read: the command is sent again and read 200 ms later.
    void retry(int realWaitMs = 60)
    {
        clock.advance(10000);
        QTest::qWait(realWaitMs);
        clock.advance(200);
    }
};

TEST(SerialRelayBoard, SwitchesOnAndOffWithConfirmation)
{
    SerialRig r;
    ASSERT_TRUE(r.serial.isOpen());
    EXPECT_TRUE(r.messages.shown.isEmpty());
    r.amp.AnfiAc();
    r.cycle();
    EXPECT_TRUE(r.amp.isOn());
    r.amp.AnfiKapat();
    r.cycle();
    EXPECT_FALSE(r.amp.isOn());
    EXPECT_EQ(r.board.received, "26");
}

TEST(SerialRelayBoard, WrongAndLateAnswers)
{
    struct Case
    {
        const char* what;
        bool on;
        QString answer;
        int delayMs;
        bool confirmedAtFirstRead;
        bool confirmedAtRetry;
    };
    const QList<Case> cases = {
        { "answer after 300 ms: the late answer confirms the retry", true, "1", 300, false, true },
        { "\"11\" does not confirm", true, "11", 0, false, false },
        { "off answered with \"1\"", false, "1", 0, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SerialRig r;
        if (!c.on) { // the amplifier is on to begin with
            r.amp.AnfiAc();
            r.cycle();
        }
        (c.on ? r.board.answerOn : r.board.answerOff) = c.answer;
        r.board.delayMs = c.delayMs;
        c.on ? r.amp.AnfiAc() : r.amp.AnfiKapat();
        r.cycle(c.delayMs > 0 ? 50 : 60);
        EXPECT_EQ(r.amp.isOn() == c.on, c.confirmedAtFirstRead);
        EXPECT_EQ(r.amp.failedAttempts(), 1);
        QTest::qWait(c.delayMs + 100); // the late answer lands in the buffer
        r.retry(0);
        EXPECT_EQ(r.amp.isOn() == c.on, c.confirmedAtRetry);
        EXPECT_EQ(r.amp.failedAttempts(), c.confirmedAtRetry ? 0 : 2);
    }
}

TEST(SerialRelayBoard, SilentBoardFiveTimesThenTheUserIsToldOnce)
{
    SerialRig r;
    r.board.silent = true;
    r.amp.AnfiAc();
    r.cycle();
    for (int i = 0; i < 6; ++i)
        r.retry();
    EXPECT_EQ(r.board.received, "22222");
    ASSERT_EQ(r.messages.shown.size(), 1);
    EXPECT_EQ(r.messages.shown[0].style, 48);
    EXPECT_EQ(r.amp.failedAttempts(), 0);
    r.amp.AnfiAc();
    r.cycle();
    EXPECT_EQ(r.amp.failedAttempts(), 1);
}

TEST(SerialRelayBoard, PortThatDisappearsIsClosedAndOpenedAgainUnderItsNewName)
{
    SerialRig r;
    r.amp.AnfiAc();
    r.cycle();
    ASSERT_TRUE(r.amp.isOn());

    // The adapter is pulled out: the hung-up port is closed at once (a closed port cannot spin on its read
    // notifier); the off request cannot be confirmed and is retried.
    r.board.close();
    r.pty.stop();
    QTest::qWait(100);
    EXPECT_FALSE(r.serial.isOpen());
    EXPECT_TRUE(r.log.contains("serial port " + r.pty.programEnd() + " lost"));
    r.amp.AnfiKapat();
    r.cycle();
    EXPECT_TRUE(r.amp.isOn());
    r.retry();
    EXPECT_TRUE(r.amp.isOn());

    // Plugged back in under another device name, which the mapping now names: the next retry opens it.
    QTemporaryDir otherDir;
    PtyPair other(otherDir.path());
    ASSERT_TRUE(other.start());
    r.settings.setValue("Tanvolet", "SeriPort", "COM3", other.programEnd());
    BoardEmulator back;
    ASSERT_TRUE(back.open(other.boardEnd()));
    for (int i = 0; i < 3 && r.amp.isOn(); ++i)
        r.retry(150);
    EXPECT_FALSE(r.amp.isOn());
    // Only "off" reached the board (the first answer on a fresh port may miss its read; a retry takes it).
    EXPECT_FALSE(back.received.isEmpty());
    EXPECT_EQ(back.received.count('6'), back.received.size()) << r.log.lines.join("\n").toStdString();
    EXPECT_TRUE(r.messages.shown.isEmpty());
}

TEST(SerialRelayBoard, MissingPortFallsBackToComOneWithTheMessage)
{
    QTemporaryDir dir;
    ManualClock clock(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
    MemoryEventLog log(clock);
    MemorySettingsStore settings;
    settings.setValue("Tanvolet", "SeriPort", "COM7", dir.filePath("yok"));
    settings.setValue("Tanvolet", "SeriPort", "COM1", dir.filePath("yok-da"));
    ScriptedMessageService messages;
    SerialRelayLink serial(settings, log);
    AmplifierController amp(clock, log, messages, serial, serial);
    amp.setSettings({ true, 6, 0 });
    amp.prepare();
    // Logged at once, told once the load is over (the caller goes on to put the schedule in step).
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(log.contains("serial port COM7 missing"));
    EXPECT_TRUE(log.contains("serial port COM1 missing"));
    clock.advance(0);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].text, "Bilgisayarınızda Com 7 portu bulunmamaktadır!");
    EXPECT_EQ(messages.shown[1].text, "Bilgisayarınızda Com 1 portu bulunmamaktadır!");
    EXPECT_EQ(amp.settings().portIndex, 0);
    EXPECT_EQ(comPortList(settings).value(0), "COM1 (" + dir.filePath("yok-da") + ")");
    EXPECT_EQ(comPortList(settings).value(1), "COM2 (/dev/ttyS1)");
    EXPECT_EQ(comPortList(settings).value(20), "USB");
}

} // namespace
