#include "bell/amplifier/amplifier_controller.h"
#include "bell/amplifier/external_control.h"
#include "bell/amplifier/simulated_board.h"
#include "common/platform/change_watch.h"
#include "common/platform/manual_clock.h"
#include "common/platform/settings_store.h"
#include "tests/support/fakes.h"
#include "tests/support/files.h"
#include "tests/support/printers.h"
#include "tests/support/scripted_message_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// The amplifier with a prompt board, and the schedule's flag that the external value sets.
struct Rig
{
    ManualClock clock { QDateTime(QDate(2026, 12, 14), QTime(8, 0)) };
    MemoryEventLog log { clock };
    ScriptedMessageService messages;
    SimulatedBoard serial { clock };
    SimulatedBoard usb { clock };
    AmplifierController amp { clock, log, messages, serial, usb };
    bool CalaniKesme = false;
    Rig() { amp.setSettings({ true, 0, 0 }); }
    BellHold hold()
    {
        return { [this] { return CalaniKesme; }, [this](bool held) { CalaniKesme = held; } };
    }
};

QString velumo(const SettingsStore& settings, const char* key)
{
    return settings.value("Tanvolet", "Velumo", key);
}

} // namespace

TEST(ExternalControl, ValuesAreAnsweredWhenTheFileChanges)
{
    Rig r;
    MemorySettingsStore settings;
    ManualChangeWatch watch;
    ExternalControl control(r.amp, settings, watch, r.clock, r.log, r.hold());
    // A value written before the start is answered by the start itself.
    settings.setValue("Tanvolet", "Velumo", "Amfi", "1");
    control.start();
    EXPECT_EQ(velumo(settings, "Amfi"), "3");
    // Automatic switching off does not stop the external value: it presses the buttons' actions.
    r.amp.setSettings({ false, 0, 0 });
    r.clock.advance(300);
    EXPECT_TRUE(r.amp.isOn());
    EXPECT_EQ(r.amp.openedBy(), "AcDugmesi");

    settings.setValue("Tanvolet", "Velumo", "Amfi", "2");
    watch.notify();
    EXPECT_EQ(velumo(settings, "Amfi"), "4");
    r.clock.advance(300);
    EXPECT_FALSE(r.amp.isOn());

    const struct
    {
        const char* value;
        bool before;
        bool expected;
    } holds[] = {
        { "1", false, true },
        { "9", true, true }, // any other value is left alone
        { "9", false, false },
        { "2", true, false },
    };
    for (const auto& c : holds) {
        r.CalaniKesme = c.before;
        settings.setValue("Tanvolet", "Velumo", "CalaniKesme", c.value);
        watch.notify();
        EXPECT_EQ(r.CalaniKesme, c.expected) << c.value << " " << c.before;
    }

    // A change the watch missed is read within a minute.
    settings.setValue("Tanvolet", "Velumo", "Amfi", "1");
    r.clock.advance(ExternalControl::kSafetyReadMs - 1000);
    const QString early = velumo(settings, "Amfi");
    r.clock.advance(1000);
    EXPECT_EQ(velumo(settings, "Amfi"), "3") << "before the minute: " << early.toStdString();
    // Stopped (the program closes): nothing is acted on.
    control.stop();
    settings.setValue("Tanvolet", "Velumo", "Amfi", "2");
    watch.notify();
    r.clock.advance(2 * ExternalControl::kSafetyReadMs);
    EXPECT_EQ(velumo(settings, "Amfi"), "2");
    EXPECT_EQ(r.serial.received(), "262");
}

TEST(ExternalControl, AHoldFlagChangedElsewhereIsSetBackToTheValueAfterTheHandler)
{
    // The anthem sets the flag, a work item clears it: the value read last sets it back once the handler
    // that changed it is over, without reading the file again.
    const struct
    {
        const char* value; // nullptr: no value
        bool changedTo;
        bool expected;
    } cases[] = {
        { nullptr, true, false },
        { "2", true, false },
        { "1", false, true },
        { "9", true, true },
        { "9", false, false },
    };
    for (const auto& c : cases) {
        Rig r;
        MemorySettingsStore settings;
        ManualChangeWatch watch;
        if (c.value)
            settings.setValue("Tanvolet", "Velumo", "CalaniKesme", c.value);
        ExternalControl control(r.amp, settings, watch, r.clock, r.log, r.hold());
        control.start();
        r.CalaniKesme = c.changedTo;
        control.holdFlagChanged();
        EXPECT_EQ(r.CalaniKesme, c.changedTo) << "set back inside the handler that changed it";
        r.clock.advance(0);
        EXPECT_EQ(r.CalaniKesme, c.expected) << (c.value ? c.value : "none") << " " << c.changedTo;
    }
}

namespace {

// The other program writes its next value while the bell program acts on the one it read: the settings
// change after the first read of "Amfi".
class WrittenAgainWhileActedOn : public SettingsStore
{
public:
    MemorySettingsStore store;
    mutable QStringList nextValues;

    QString value(const QString& application, const QString& section, const QString& key,
        const QString& defaultValue = {}) const override
    {
        const QString read = store.value(application, section, key, defaultValue);
        if (key == "Amfi" && !nextValues.isEmpty())
            const_cast<MemorySettingsStore&>(store).setValue(
                application, section, key, nextValues.takeFirst());
        return read;
    }
    bool setValue(
        const QString& application, const QString& section, const QString& key, const QString& value) override
    {
        return store.setValue(application, section, key, value);
    }
    QByteArray revision(const QString& application) const override { return store.revision(application); }
    Write setValueIf(const QString& application, const QString& section, const QString& key,
        const QString& expected, const QString& value) override
    {
        return store.setValueIf(application, section, key, expected, value);
    }
};

} // namespace

// "Amfi" written "1" and at once "2" (within a millisecond): the answer never goes over the newer value,
// which is acted on as well, so the amplifier ends as the other program asked last.
TEST(ExternalControl, AValueWrittenAgainWhileTheLastOneIsActedOnIsNotLost)
{
    const struct
    {
        QStringList written;
        const char* answer;
        bool on;
        const char* commands;
    } cases[] = { { { "1", "2" }, "4", false, "26" }, { { "2", "1" }, "3", true, "62" },
        { { "1", "2", "1" }, "3", true, "262" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written.join(' ').toStdString());
        Rig r;
        WrittenAgainWhileActedOn settings;
        ManualChangeWatch watch;
        ExternalControl control(r.amp, settings, watch, r.clock, r.log, r.hold());
        control.start();
        settings.store.setValue("Tanvolet", "Velumo", "Amfi", c.written.first());
        settings.nextValues = c.written.mid(1);
        watch.notify();
        watch.notify(); // the change events of the later writes
        EXPECT_EQ(velumo(settings, "Amfi"), c.answer);
        EXPECT_EQ(r.serial.received(), c.commands);
        // The board's two answers arrive together and confirm nothing: the retry 10 s later does.
        r.clock.advance(11000);
        EXPECT_EQ(r.amp.isOn(), c.on);
    }
}

TEST(ExternalControl, AValueWhoseAnswerCannotBeWrittenIsActedOnOnceUntilTheFileChanges)
{
    Rig r;
    MemorySettingsStore settings;
    ManualChangeWatch watch;
    ExternalControl control(r.amp, settings, watch, r.clock, r.log, r.hold());
    control.start();
    settings.setValue("Tanvolet", "Velumo", "Amfi", "1");
    settings.setReadOnly(true);
    for (int i = 0; i < 3; ++i) {
        watch.notify(); // a change of another file in the folder
        r.clock.advance(ExternalControl::kSafetyReadMs);
    }
    EXPECT_EQ(r.serial.received(), "2");
    EXPECT_EQ(r.log.lines.filter("could not be written").size(), 1);
    EXPECT_TRUE(r.amp.isOn());

    // The other program writes again (the file changes): acted on once more.
    settings.setReadOnly(false);
    settings.setValue("Tanvolet", "Velumo", "Amfi", "2");
    settings.setReadOnly(true);
    watch.notify();
    r.clock.advance(ExternalControl::kSafetyReadMs);
    EXPECT_EQ(r.serial.received(), "26");
    r.clock.advance(300);
    EXPECT_FALSE(r.amp.isOn());
}

TEST(ExternalControl, ARealFileWrittenByTheOtherProgramIsAnsweredWithinASecond)
{
    // The real watch on the real settings folder, which does not exist yet; the other program writes the
    // file by a rename and in place. Only the watch can answer: the manual clock never moves.
    QTemporaryDir root;
    const QString folder = root.filePath("config/Tanvolet");
    IniSettingsStore settings(folder);
    const QString file = settings.filePath("Tanvolet");
    FileChangeWatch watch(file);
    ASSERT_TRUE(watch.isWatching());
    Rig r;
    ExternalControl control(r.amp, settings, watch, r.clock, r.log, r.hold());
    control.start();

    const auto byRename = [&](const QByteArray& text) {
        const QString temporary = folder + "/velumo.tmp";
        ASSERT_TRUE(writeFile(temporary, text));
        ASSERT_EQ(
            std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()), 0);
    };
    const auto inPlace = [&](const QByteArray& text) {
        // The events of the answer's own write are over first: only the rewrite may be answered.
        QTest::qWait(200);
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    byRename("[Velumo]\r\nAmfi=1\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return velumo(settings, "Amfi") == "3"; }, 1000));
    r.clock.advance(300);
    // Rewritten in place, twice (the answer itself replaced the file the watch followed before).
    inPlace("[Velumo]\r\nAmfi=2\r\nCalaniKesme=1\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return velumo(settings, "Amfi") == "4"; }, 1000));
    r.clock.advance(300);
    EXPECT_TRUE(r.CalaniKesme);
    byRename("[Velumo]\r\nAmfi=1\r\nCalaniKesme=2\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return velumo(settings, "Amfi") == "3"; }, 1000));
    r.clock.advance(300);
    EXPECT_FALSE(r.CalaniKesme);
    inPlace("[Velumo]\r\nAmfi=2\r\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return velumo(settings, "Amfi") == "4"; }, 1000));
    EXPECT_EQ(r.serial.received(), "2626");
}

TEST(ExternalControl, ASettingsFolderRemovedOrMovedAwayIsWatchedAgain)
{
    // A person or an uninstaller removes the settings folder (or renames it) while the program runs; the
    // other program then writes its file into a fresh folder. Only the watch can answer within a second.
    const struct
    {
        const char* what;
        bool moveAway;
    } cases[] = { { "removed", false }, { "moved away", true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        const QString folder = root.filePath("config/Tanvolet");
        IniSettingsStore settings(folder);
        const QString file = settings.filePath("Tanvolet");
        FileChangeWatch watch(file);
        Rig r;
        ExternalControl control(r.amp, settings, watch, r.clock, r.log, r.hold());
        control.start();
        ASSERT_TRUE(writeFile(file, "[Velumo]\r\nAmfi=1\r\n"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return velumo(settings, "Amfi") == "3"; }, 1000));
        r.clock.advance(300);

        if (c.moveAway)
            ASSERT_TRUE(QDir().rename(folder, root.filePath("config/Tanvolet.eski")));
        else
            ASSERT_TRUE(QDir(folder).removeRecursively());
        QTest::qWait(200);
        QDir().mkpath(folder);
        ASSERT_TRUE(writeFile(file, "[Velumo]\r\nAmfi=2\r\n"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return velumo(settings, "Amfi") == "4"; }, 1000))
            << readFile(file).toStdString();
        // And the watch goes on: the next value is answered too.
        QTest::qWait(200);
        ASSERT_TRUE(writeFile(file, "[Velumo]\r\nAmfi=1\r\n"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return velumo(settings, "Amfi") == "3"; }, 1000))
            << readFile(file).toStdString();
        EXPECT_TRUE(watch.isWatching());
    }
}
