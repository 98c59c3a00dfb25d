#include "bell/amplifier/amplifier_controller.h"
#include "bell/amplifier/simulated_board.h"
#include "bell/engine/bell_engine.h"
#include "bell/windows/accessible_names.h"
#include "bell/windows/frm_genie.h"
#include "tests/support/printers.h"
#include "tests/support/window_fixture.h"

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// Power-off at 09:16 (slot 24's exit flag) and a student bell at 09:20 on the fixture's Wednesday.
void powerOffAt0916(WindowFixture& w, const QString& bell)
{
    const QString flags = "1000" + QString(88, '0') + "0010";
    ASSERT_TRUE(execSql(w.folder.databasePath(),
        "UPDATE TABLESAATCRS SET OGRN1 = '09:20', BITIR24 = '09:16', SAATCHECK = '" + flags
            + "'; UPDATE TABLEAYARLAR SET DERSBASLADI = 1, DERSBASLADIPATH = '" + bell + "'"));
}

struct EndOfDay
{
    QString bell;
    WindowFixture f { true, [this](WindowFixture& w) {
                         bell = w.soundFile("zil.wav");
                         powerOffAt0916(w, bell);
                     } };

    frmGenie* reachPowerOffMinute()
    {
        f.clock.advance(61 * 1000); // 09:16:01
        return f.window->endOfDayWindowIfOpen();
    }
    void press(frmGenie* genie, const char* name) { genie->findChild<QPushButton*>(name)->click(); }
};

} // namespace

TEST(EndOfDay, CountsAMinuteThenStartsThePowerOffProgramWithoutPilingCopiesUp)
{
    EndOfDay day;
    frmGenie* genie = day.reachPowerOffMinute();
    ASSERT_NE(genie, nullptr);
    EXPECT_TRUE(genie->isVisible());
    EXPECT_EQ(controlsWithoutAccessibleName(genie), QStringList());
    EXPECT_EQ(genie->windowTitle(), "Bilgisayar Kapanıyor...");
    EXPECT_EQ(genie->findChild<QLabel*>("Label1")->text(),
        "Bilgisayarın kapanmasını istemiyorsanız İPTAL düğmesine basın.");
    EXPECT_FALSE(day.f.window->engine().TimerZamanKontrol().isActive());
    EXPECT_EQ(genie->progress(), 0);

    day.f.clock.advance(60 * 1000);
    EXPECT_EQ(genie->progress(), 60);
    EXPECT_EQ(day.f.powerOff.starts, 0);
    day.f.clock.advance(1000);
    EXPECT_EQ(day.f.powerOff.starts, 1);
    EXPECT_TRUE(day.f.log.contains("power-off program started"));
    // While the copy runs (the login manager has not answered yet) no second one is started.
    day.f.clock.advance(30 * 1000);
    EXPECT_EQ(day.f.powerOff.starts, 1);
    // It gave up (the power-off was refused): the next second starts another.
    day.f.powerOff.copyRunning = false;
    day.f.clock.advance(1000);
    EXPECT_EQ(day.f.powerOff.starts, 2);
    // The bells stay stopped while the window is open.
    day.f.clock.advance(5 * 60 * 1000);
    EXPECT_TRUE(day.f.player.plays().isEmpty());
}

TEST(EndOfDay, AProgramThatCannotStartIsToldOnceAndTriedEverySecond)
{
    EndOfDay day;
    day.f.powerOff.failure = "kapamat is missing or not executable";
    ASSERT_NE(day.reachPowerOffMinute(), nullptr);
    day.f.clock.advance(70 * 1000);
    EXPECT_EQ(std::count_if(day.f.log.lines.begin(), day.f.log.lines.end(),
                  [](const QString& line) { return line.contains("power-off program not started"); }),
        1);
    day.f.powerOff.failure.clear();
    day.f.clock.advance(1000);
    EXPECT_EQ(day.f.powerOff.starts, 1);
}

TEST(EndOfDay, KeepRunningResumesTheScheduleAndTheMinuteStillCallsTheWindowBack)
{
    EndOfDay day;
    frmGenie* genie = day.reachPowerOffMinute();
    ASSERT_NE(genie, nullptr);
    day.f.clock.advance(10 * 1000); // 09:16:11
    day.press(genie, "cmdPrgCalis");
    EXPECT_TRUE(QTest::qWaitFor([&] { return day.f.window->endOfDayWindowIfOpen() == nullptr; }));
    EXPECT_TRUE(day.f.window->engine().TimerZamanKontrol().isActive());
    EXPECT_TRUE(day.f.window->isMinimized());
    // Still the power-off minute: the next tick opens the window again.
    day.f.clock.advance(5 * 1000);
    genie = day.f.window->endOfDayWindowIfOpen();
    ASSERT_NE(genie, nullptr);
    EXPECT_EQ(genie->progress(), 0);
    // Once the minute has passed the schedule goes on: the 09:20 bell rings.
    day.f.clock.advance(50 * 1000); // 09:17:06
    day.press(genie, "cmdPrgCalis");
    day.f.clock.advance(4 * 60 * 1000);
    EXPECT_EQ(day.f.window->endOfDayWindowIfOpen(), nullptr);
    ASSERT_EQ(day.f.player.plays().size(), 1);
    EXPECT_EQ(day.f.player.plays()[0].path, day.bell);
    EXPECT_EQ(day.f.powerOff.starts, 0);
}

TEST(EndOfDay, ALoadOrASaveClosesTheWindowAndItsCountGoesNoFurther)
{
    for (const char* how : { "profile change", "settings saved" }) {
        SCOPED_TRACE(how);
        EndOfDay day;
        QPointer<frmGenie> counting = day.reachPowerOffMinute();
        ASSERT_NE(counting, nullptr);
        day.f.clock.advance(50 * 1000); // 09:16:51, ten seconds before the power-off
        if (QString(how) == "profile change")
            day.f.window->DuzenIleYukle(QString());
        else
            day.f.click("cmdAyarKaydet");
        EXPECT_TRUE(QTest::qWaitFor([&] { return counting.isNull(); }));
        EXPECT_TRUE(day.f.log.contains("end of day: window closed by a load: its count goes no further"));
        // The closed window's minute passes without a power-off; still in the power-off minute, the tick
        // opens a new window that counts from the start, as after "Programı Çalıştır".
        day.f.clock.advance(20 * 1000); // 09:17:11
        EXPECT_EQ(day.f.powerOff.starts, 0);
        frmGenie* again = day.f.window->endOfDayWindowIfOpen();
        ASSERT_NE(again, nullptr);
        EXPECT_LT(again->progress(), 30);
    }
}

TEST(EndOfDay, KeepingTheComputerOnEndsThePowerOffProgramStillAsking)
{
    for (const bool byCloseButton : { false, true }) {
        SCOPED_TRACE(byCloseButton ? "window closed" : "\"Programı Çalıştır\"");
        EndOfDay day;
        frmGenie* genie = day.reachPowerOffMinute();
        ASSERT_NE(genie, nullptr);
        day.f.clock.advance(65 * 1000); // 09:17:06, the power-off program asks
        ASSERT_EQ(day.f.powerOff.starts, 1);
        if (byCloseButton)
            genie->close();
        else
            day.press(genie, "cmdPrgCalis");
        EXPECT_EQ(day.f.powerOff.stops, 1);
        EXPECT_TRUE(day.f.log.contains("power-off program stopped"));
        day.f.clock.advance(4 * 60 * 1000);
        EXPECT_EQ(day.f.window->endOfDayWindowIfOpen(), nullptr);
        EXPECT_EQ(day.f.powerOff.starts, 1);
        EXPECT_EQ(day.f.player.plays().size(), 1);
    }
}

TEST(EndOfDay, CancelEndsTheProgramOnlyAfterTheAmplifierIsOff)
{
    for (const bool automaticAmplifier : { false, true }) {
        SCOPED_TRACE(automaticAmplifier ? "amplifier on" : "no amplifier control");
        QString bell;
        WindowFixture f(true, [&](WindowFixture& w) {
            bell = w.soundFile("zil.wav");
            powerOffAt0916(w, bell);
            if (automaticAmplifier) {
                ASSERT_TRUE(execSql(w.folder.databasePath(), "UPDATE TABLEAYARLAR SET OTOANFI = 1"));
            }
        });
        if (automaticAmplifier) {
            f.child<QPushButton>("AnfiyiAcDugmesi")->click();
            f.clock.advance(300);
            ASSERT_TRUE(f.window->amplifier().isOn());
        }
        QSignalSpy ending(f.window.get(), &frmListe::programEnding);
        f.clock.advance(61 * 1000);
        frmGenie* genie = f.window->endOfDayWindowIfOpen();
        ASSERT_NE(genie, nullptr);
        genie->findChild<QPushButton*>("cmdIptal")->click();
        if (automaticAmplifier) {
            // The exit waits for the board to confirm "off", as the guarded exit does.
            EXPECT_EQ(ending.count(), 0);
            EXPECT_TRUE(f.window->amplifier().exitPending());
            f.clock.advance(3000);
            EXPECT_FALSE(f.window->amplifier().isOn());
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return ending.count() == 1; }, 1000));
        EXPECT_EQ(f.powerOff.starts, 0);
        EXPECT_TRUE(f.log.contains("İPTAL"));
    }
}

TEST(EndOfDay, ACancelThatCannotEndTheProgramStillLeavesTheComputerOn)
{
    // "İPTAL" early in the minute; the board never confirms the amplifier off, so the program cannot end and
    // the schedule goes on while the power-off minute still runs.
    QString bell;
    WindowFixture f(true, [&](WindowFixture& w) {
        bell = w.soundFile("zil.wav");
        powerOffAt0916(w, bell);
        ASSERT_TRUE(execSql(w.folder.databasePath(), "UPDATE TABLEAYARLAR SET OTOANFI = 1"));
    });
    f.child<QPushButton>("AnfiyiAcDugmesi")->click();
    f.clock.advance(300);
    ASSERT_TRUE(f.window->amplifier().isOn());
    QSignalSpy ending(f.window.get(), &frmListe::programEnding);
    f.clock.advance(61 * 1000);
    frmGenie* genie = f.window->endOfDayWindowIfOpen();
    ASSERT_NE(genie, nullptr);
    f.board.setBehaviour(SimulatedBoard::Behaviour::Never);
    genie->findChild<QPushButton*>("cmdIptal")->click();
    bool reopened = false;
    for (int second = 0; second < 3 * 60; ++second) {
        f.clock.advance(1000);
        reopened = reopened || f.window->endOfDayWindowIfOpen() != nullptr;
    }
    ASSERT_TRUE(f.log.contains("the program stays open"));
    EXPECT_EQ(ending.count(), 0);
    // The user chose to keep the computer on: no second countdown in that minute, no power-off.
    EXPECT_FALSE(reopened);
    EXPECT_EQ(f.powerOff.starts, 0);
    EXPECT_TRUE(f.window->engine().TimerZamanKontrol().isActive());
}
