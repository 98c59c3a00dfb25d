/*
 * Runs MainLoader on a real temporary database, with fakes for the clock, process list, settings
 * and log, and checks the ScheduleState, window texts and log lines it leaves behind. A
 * LoaderFixture owns all of these, so its database rows and state carry over from one load to the
 * next. That lets a test plant stale values and see whether a load clears or keeps them. Rows
 * meant to steer the first load must be inserted before it, because a load that finds no profile
 * creates the main one.
 */
#include "bell/engine/day_timetable.h"
#include "bell/engine/schedule_state.h"
#include "bell/startup/main_loader.h"
#include "bell/store/database.h"
#include "bell/store/schema_upgrade.h"
#include "common/platform/manual_clock.h"
#include "common/platform/settings_store.h"
#include "tests/support/fakes.h"
#include "tests/support/printers.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

struct LoaderFixture
{
    // Members are built in this order and destroyed in reverse: the database needs the folder's
    // path, the log needs the clock, and the folder outlives the open database.
    TestDataFolder folder;
    Database db { folder.databasePath() };
    MemorySettingsStore settings;
    FakeProcessTable processes;
    // A Tuesday, so loads take the day's bells from TABLESAATSALI; the date also decides which
    // profile's range covers today.
    ManualClock clock { QDateTime(QDate(2026, 6, 16), QTime(7, 30)) };
    MemoryEventLog log { clock };
    ScheduleState state;
    WindowTexts texts;

    LoaderFixture()
    {
        // GoogleTest's ASSERT macros return from the function and cannot be used in a constructor;
        // an exception stops the test instead.
        if (!db.open() || !upgradeSchema(db))
            throw std::runtime_error("fixture database");
    }
    void load()
    {
        // A new loader for every call, so whatever a second load remembers comes from the
        // database, settings, state or texts.
        MainLoader loader(db, settings, processes, log, clock);
        loader.run(state, texts);
    }
};

} // namespace

TEST(MainLoader, FirstLoadCreatesTheMainProfileAndShowsItInTheCaption)
{
    LoaderFixture f;
    f.load();
    EXPECT_EQ(f.state.DuzenSimdiki, "Ana Düzen");
    EXPECT_EQ(f.state.DuzenKullanilanSQLicin, ProfileCondition::named("Ana Düzen"));
    EXPECT_EQ(f.texts.caption, "TANVOLET - Versiyon : 1.0.0.0 - Ana Düzen Düzeni Kullanılıyor");
    EXPECT_EQ(f.state.egConstr, f.folder.databasePath());
    ASSERT_EQ(f.state.profiles.size(), 1);
    EXPECT_EQ(f.state.profiles[0].ANADUZEN, "Geçerli");
    EXPECT_TRUE(f.log.contains("main profile 'Ana Düzen' created"));

    // Emptied so that the check for "created" sees the second load's lines only.
    f.log.lines.clear();
    f.load();
    EXPECT_FALSE(f.log.contains("created"));
    EXPECT_EQ(queryRows(f.folder.databasePath(), "SELECT COUNT(*) FROM TABLEDUZEN"), QStringList { "1" });
}

TEST(MainLoader, NoProfileCoveringTodayLeavesTheVersionCaptionAndSelectsRowsWithoutProfile)
{
    LoaderFixture f;
    // This one row makes the profile table non-empty, so no main profile is created, yet its range
    // starts 15 days after the fixture's 16.06.2026 and covers nothing today.
    ASSERT_TRUE(execSql(f.folder.databasePath(),
        "INSERT INTO TABLEDUZEN VALUES ('Yaz Okulu', '01.07.2026', '31.08.2026', '-')"));
    // A stale name, to prove that the load clears it and does not merely leave it empty.
    f.state.DuzenAyarlanan = "eski";
    f.load();
    EXPECT_EQ(f.state.DuzenSimdiki, "");
    EXPECT_EQ(f.state.DuzenAyarlanan, "");
    EXPECT_FALSE(f.state.DuzenKullanilanSQLicin.holdsName());
    EXPECT_EQ(f.texts.caption, "TANVOLET - Versiyon : 1.0.0.0");
    // Not a first start: the delivered rows keep no profile.
    EXPECT_EQ(queryRows(f.folder.databasePath(), "SELECT DUZEN FROM TABLEAYARLAR"), QStringList { "" });
}

TEST(MainLoader, EditModeKeepsTheGivenProfile)
{
    LoaderFixture f;
    // Both ranges cover today and 'Ana Düzen' is the one marked 'Geçerli', so only the edit mode
    // explains why the other profile stays selected.
    ASSERT_TRUE(execSql(f.folder.databasePath(),
        "INSERT INTO TABLEDUZEN VALUES ('Ana Düzen', '01.01.2000', '01.01.2100', 'Geçerli');"
        "INSERT INTO TABLEDUZEN VALUES ('Sınav Haftası', '01.01.2000', '01.01.2100', '-')"));
    f.state.DuzenAyarModu = true;
    f.state.DuzenAyarlanan = "Sınav Haftası";
    f.state.DuzenSimdiki = "Sınav Haftası";
    f.state.DuzenKullanilanSQLicin = ProfileCondition::named("Sınav Haftası");
    f.load();
    EXPECT_EQ(f.state.DuzenSimdiki, "Sınav Haftası");
    EXPECT_EQ(f.state.DuzenAyarlanan, "Sınav Haftası");
    EXPECT_EQ(f.texts.caption, "TANVOLET - Versiyon : 1.0.0.0 - Sınav Haftası Düzeni Kullanılıyor");
    // The profile list is still read from the database in edit mode; only the selection is left
    // alone.
    EXPECT_EQ(f.state.profiles.size(), 2);
}

TEST(MainLoader, ResetsTheVelumoSignalOnlyWhenVelumoIsNotRunning)
{
    // Velumo runs under its own name, or as a Windows program that keeps its ".exe"; the name is exact.
    const struct
    {
        QStringList running;
        bool velumoRuns;
    } cases[] = {
        { {}, false },
        { { "Velumo.exe" }, true },
        { { "Velumo" }, true },
        { { "bash", "Velumo.exe" }, true },
        { { "velumo.exe", "VELUMO" }, false },
        { { "Velumo-agent", "VelumoHelper.exe", "Velumo.exe.bak" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.running.join(", ").toStdString());
        // A new fixture for each case keeps the settings and processes of one case out of the
        // next.
        LoaderFixture f;
        // Starts at "1": a reset turns it into "2", while a running Velumo leaves the "1"
        // untouched.
        f.settings.setValue("Tanvolet", "Velumo", "CalaniKesme", "1");
        qint64 pid = 4242;
        for (const QString& name : c.running)
            f.processes.list.append({ pid++, name });
        f.load();
        EXPECT_EQ(f.settings.value("Tanvolet", "Velumo", "CalaniKesme"), c.velumoRuns ? "1" : "2");
    }
}

TEST(MainLoader, ResetsPlaybackStateOnEveryLoad)
{
    LoaderFixture f;
    // Set as if a load came in the middle of playback.
    f.state.CalaniKesme = f.state.IstiklalCaliyor = true;
    f.state.SimdiCalDurumu = "Çalıyor";
    f.load();
    EXPECT_FALSE(f.state.CalaniKesme || f.state.IstiklalCaliyor);
    EXPECT_TRUE(f.state.SimdiCalDurumu.isEmpty());
    EXPECT_FALSE(f.state.workFolder.isEmpty());
}

TEST(MainLoader, AFailingStepIsSkippedAndLoggedAndTheLoadCompletes)
{
    LoaderFixture f;
    f.load(); // the first start claims every table for the main profile
    f.log.lines.clear();
    // Dropped only after the first load, which needs these tables to assign their rows to the new
    // profile.
    ASSERT_TRUE(execSql(f.folder.databasePath(), "DROP TABLE TABLEGENEL; DROP TABLE TABLELISTEDERS"));
    bool laterStepRan = false;
    // Built here instead of through load(), because added steps belong to one loader object.
    MainLoader loader(f.db, f.settings, f.processes, f.log, f.clock);
    // The assignment's value is also the step's result, so this step reports success.
    loader.addStep("later", [&](ScheduleState&) { return laterStepRan = true; });
    loader.addStep("throws", [](ScheduleState&) -> bool { throw std::runtime_error("bozuk"); });
    // A marker that must survive: a skipped step leaves the old text rather than blanking it.
    f.texts.institutionName = "ÖNCEKİ";
    loader.run(f.state, f.texts);

    EXPECT_TRUE(laterStepRan);
    EXPECT_EQ(f.state.DuzenSimdiki, "Ana Düzen");
    EXPECT_EQ(f.texts.institutionName, "ÖNCEKİ");
    EXPECT_TRUE(f.log.contains("load step 'institution name' skipped"));
    // Each skipped step names its own error, not the load's last one.
    const QStringList lesson = f.log.lines.filter("load step 'lesson music' skipped");
    // Stops the test before lesson[0] could index an empty list.
    ASSERT_EQ(lesson.size(), 1);
    EXPECT_TRUE(lesson[0].contains("TABLELISTEDERS")) << lesson[0].toStdString();
    EXPECT_TRUE(f.log.lines.filter("load step 'institution name' skipped").value(0).contains("TABLEGENEL"));
    EXPECT_TRUE(f.log.contains("load step 'throws' failed: bozuk"));
}

TEST(MainLoader, TimetableCellsThatHoldNoTimeAreUnsetAndLoggedOnce)
{
    LoaderFixture f;
    // Creates 'Ana Düzen' first, so the row inserted below belongs to the profile that the second
    // load selects.
    f.load();
    // An older database or another tool left an empty text, an hour without its zero, and NULL.
    ASSERT_TRUE(execSql(f.folder.databasePath(),
        "DELETE FROM TABLESAATSALI; INSERT INTO TABLESAATSALI (DUZEN, OGRN1, BASLA1, BITIR1, OGRN2, "
        "SAATCHECK) "
        "VALUES ('Ana Düzen', '08:30', '', '8:40', NULL, '1110')"));
    f.log.lines.clear();
    f.load();
    // Row 0 holds the columns ending in 1 and row 1 those ending in 2, so OGRN2 shows up as
    // rows[1].Ogrn.
    const DaySlot& first = f.state.models.day.rows[0];
    EXPECT_EQ(first.Ogrn, "08:30");
    EXPECT_EQ(first.Basla, "__:__");
    EXPECT_EQ(first.Bitir, "__:__");
    EXPECT_EQ(f.state.models.day.rows[1].Ogrn, "__:__");
    // Three bad cells give one line that lists them together, with NULL printed like an empty
    // text.
    EXPECT_EQ(f.log.lines.filter("hold no time").size(), 1);
    EXPECT_TRUE(f.log.contains("BASLA1 '', BITIR1 '8:40', OGRN2 ''"));
    // The header keeps its day name: no item without a time merges into it.
    ASSERT_FALSE(f.state.workList.isEmpty());
    EXPECT_EQ(f.state.workList.first().Is2, "Salı");
    // Starts at 1 because item 0 is the day header, which has no time of its own.
    for (qsizetype i = 1; i < f.state.workList.size(); ++i)
        EXPECT_TRUE(isValidTimeText(f.state.workList[i].Saat)) << f.state.workList[i].Saat.toStdString();
}
