/*
 * Checks how a profile is chosen for a day and how stored rows are tied to profiles. The choice
 * tests pass hand-built lists to chooseProfileInForce and need no database. The others work on a
 * temporary database: they open it with Database, call the code under test, and read the result
 * back through queryRows, which returns each row as one string with its columns joined by "|". The
 * last test runs the first start from two threads at once.
 */
#include "bell/engine/day_timetable.h"
#include "bell/store/database.h"
#include "bell/store/profiles.h"
#include "bell/store/schema.h"
#include "tests/support/printers.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

// The fields are name, first day, last day and main mark. "Geçerli" marks the main profile and "-"
// any other. A profile without dates still has a range here, a hundred years long, so a shorter
// dated one wins.
ProfileRow undated(const QString& name, bool main)
{
    return { name, "01.01.2000", "01.01.2100", main ? "Geçerli" : "-" };
}
ProfileRow dated(const QString& name, const QString& from, const QString& to)
{
    return { name, from, to, "-" };
}

} // namespace

TEST(ProfileInForce, ShortestCoveringRangeWinsThenMainThenStoredOrder)
{
    const QList<ProfileRow> june = { undated("Ana Düzen", true), dated("Haziran", "01.06.2026", "30.06.2026"),
        dated("Karne Haftası", "15.06.2026", "20.06.2026") };
    const QList<ProfileRow> twoUndated = { undated("Yedek", false), undated("Ana Düzen", true) };
    // Each range spans five days, so length cannot decide. On 4 March all three cover the day and
    // the main one wins although it is stored last. On 2 March "Ana Dated" has not begun, which
    // leaves two unmarked rows, and the first stored wins.
    const QList<ProfileRow> sameLength = { dated("Birinci", "01.03.2026", "05.03.2026"),
        dated("İkinci", "02.03.2026", "06.03.2026"), { "Ana Dated", "03.03.2026", "07.03.2026", "Geçerli" } };
    // 31 February is not a date and "xx" cannot be read, so even the main mark does not bring
    // "Bozuk" into force. "Ters" ends before it starts; the day asked, 5 May, lies between its two
    // dates, so swapping them would wrongly make it cover the day.
    const QList<ProfileRow> broken
        = { { "Bozuk", "31.02.2026", "xx", "Geçerli" }, dated("Ters", "10.05.2026", "01.05.2026") };

    const struct
    {
        const char* what;
        QList<ProfileRow> profiles;
        QDate day;
        const char* expected; // nullptr: no profile covers the day
    } cases[] = {
        { "only the main profile", { undated("Ana Düzen", true) }, QDate(2026, 12, 13), "Ana Düzen" },
        { "nested ranges, inner", june, QDate(2026, 6, 16), "Karne Haftası" },
        { "nested ranges, outer", june, QDate(2026, 6, 10), "Haziran" },
        { "first and last day count", june, QDate(2026, 6, 20), "Karne Haftası" },
        { "after both ranges", june, QDate(2026, 7, 1), "Ana Düzen" },
        { "undated main beats undated other", twoUndated, QDate(2026, 1, 5), "Ana Düzen" },
        { "no main, nothing dated", { undated("Yedek", false) }, QDate(2026, 1, 5), "Yedek" },
        { "equal length: main first", sameLength, QDate(2026, 3, 4), "Ana Dated" },
        { "equal length, same mark: stored order", sameLength, QDate(2026, 3, 2), "Birinci" },
        { "nothing covers the day", { dated("Haziran", "01.06.2026", "30.06.2026") }, QDate(2026, 7, 1),
            nullptr },
        { "unreadable and reversed ranges cover nothing", broken, QDate(2026, 5, 5), nullptr },
        { "no profiles", {}, QDate(2026, 5, 5), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QString> chosen = chooseProfileInForce(c.profiles, c.day);
        // value_or turns a missing choice into a readable mismatch. In the other branch the
        // message is built only when the expectation fails, which is when chosen holds a value, so
        // dereferencing it there is valid.
        if (c.expected)
            EXPECT_EQ(chosen.value_or("<none>"), QString::fromUtf8(c.expected));
        else
            EXPECT_FALSE(chosen.has_value()) << chosen->toStdString();
    }
}

// The table above stores the main profile second; here it comes first, so the two tests together
// cover both orders.
TEST(ProfileInForce, AnUndatedProfileThatIsNotMainLosesToTheMainOne)
{
    // 36 525 days each; the main mark decides, whichever row comes first.
    EXPECT_EQ(
        chooseProfileInForce({ undated("Ana Düzen", true), undated("Yedek", false) }, QDate(2030, 1, 1)),
        "Ana Düzen");
}

TEST(FirstStart, CreatesTheMainProfileAndGivesItEveryRowOnce)
{
    TestDataFolder folder;
    const QString path = folder.databasePath();
    ASSERT_TRUE(execSql(path,
        "INSERT INTO TABLELISTEARA (SARKIISIMARA, SARKIPATHARA) VALUES ('Marş', '/m.mp3');"
        "INSERT INTO TABLEANONS (TARIH, SAAT, SUREC, SEVIYE, SES_DOSYASI) VALUES "
        "('-', '10:00', 'Günlük', '7', 'Amfiyi Aç');"
        // A school's special bell from before profiles existed.
        "INSERT INTO TABLEOZELZIL (GUN, DERS, OGRENCI, DUZEN) VALUES (1, 1, '1|/zil/ozel.mp3|8|18|0||7|0', "
        "'')"));
    Database db(path);
    ASSERT_TRUE(db.open());

    bool created = false;
    ASSERT_TRUE(createMainProfileOnFirstStart(db, &created));
    EXPECT_TRUE(created);
    EXPECT_EQ(queryRows(path, "SELECT * FROM TABLEDUZEN"),
        QStringList { "Ana Düzen|01.01.2000|01.01.2100|Geçerli" });
    // IS NOT also counts rows whose DUZEN is NULL, which <> would skip, so a count of 0 means that
    // no row was left without the profile.
    for (const QString& table : profileTables()) {
        EXPECT_EQ(queryRows(path, "SELECT COUNT(*) FROM " + table + " WHERE DUZEN IS NOT 'Ana Düzen'"),
            QStringList { "0" })
            << table.toStdString();
    }
    // The loop above would also pass on an emptied table; this shows that the song row is still
    // there.
    EXPECT_EQ(
        queryRows(path, "SELECT COUNT(*) FROM TABLELISTEARA WHERE DUZEN = 'Ana Düzen'"), QStringList { "1" });
    // The bell's own text contains "|", so the expected string is that text unchanged, followed by
    // one more "|" and the profile name.
    EXPECT_EQ(queryRows(path, "SELECT OGRENCI, DUZEN FROM TABLEOZELZIL WHERE OGRENCI <> ''"),
        QStringList { "1|/zil/ozel.mp3|8|18|0||7|0|Ana Düzen" });

    // A row without a profile, added after the first start, must stay as it is: once a main
    // profile exists, the call succeeds without handing out rows again.
    ASSERT_TRUE(execSql(
        path, "INSERT INTO TABLELISTEDERS (SARKIISIMDERS, SARKIPATHDERS, DUZEN) VALUES ('x', '/x', '')"));
    ASSERT_TRUE(createMainProfileOnFirstStart(db, &created));
    // created still holds true from the first call, so this passes only if the second call sets it
    // back to false.
    EXPECT_FALSE(created);
    EXPECT_EQ(queryRows(path, "SELECT COUNT(*) FROM TABLEDUZEN"), QStringList { "1" });
    EXPECT_EQ(queryRows(path, "SELECT DUZEN FROM TABLELISTEDERS"), QStringList { "" });
}

TEST(ProfileCondition, BindsTheNameAndSelectsRowsWithoutProfileOtherwise)
{
    TestDataFolder folder;
    // The doubled quote is SQL escaping; the stored name is O'Brien. Rows c and d hold the two
    // forms of "no profile", NULL and the empty text.
    ASSERT_TRUE(execSql(folder.databasePath(),
        "INSERT INTO TABLELISTEARA (SARKIISIMARA, DUZEN) VALUES ('a', 'Öğretmenler Günü');"
        "INSERT INTO TABLELISTEARA (SARKIISIMARA, DUZEN) VALUES ('b', 'O''Brien');"
        "INSERT INTO TABLELISTEARA (SARKIISIMARA, DUZEN) VALUES ('c', NULL);"
        "INSERT INTO TABLELISTEARA (SARKIISIMARA, DUZEN) VALUES ('d', '')"));
    Database db(folder.databasePath());
    ASSERT_TRUE(db.open());
    // Puts the condition's SQL into the WHERE clause and binds its values separately, as the
    // program's queries must. Ordering by rowid gives the names in the order of insertion.
    auto names = [&](const ProfileCondition& condition) {
        QStringList out;
        QSqlQuery q
            = db.run("SELECT SARKIISIMARA FROM TABLELISTEARA WHERE " + condition.sql() + " ORDER BY rowid",
                condition.values());
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // Pasted into the SQL text, the apostrophe would end the string literal early; as a bound
    // value it is plain data.
    EXPECT_EQ(names(ProfileCondition::named("O'Brien")), QStringList { "b" });
    EXPECT_EQ(names(ProfileCondition::named("Öğretmenler Günü")), QStringList { "a" });
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(names(ProfileCondition::noProfile()), (QStringList { "c", "d" }));
}

TEST(FirstStart, TwoProgramsStartingTogetherClaimTheMainProfileAndItsSpecialBellsOnce)
{
    // A race need not show in a single run, so it is tried ten times, each time on a new database.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        TestDataFolder folder; // the delivered database
        std::latch go(2);
        // Each thread opens its own Database, because a Qt SQL connection may be used only in the
        // thread that created it. The latch holds both until they have opened the file, so that
        // their first starts overlap. The call also succeeds for the thread that finds the profile
        // already made, so both can go on to load the day.
        auto start = [&] {
            Database db(folder.databasePath());
            if (!db.open())
                return;
            go.arrive_and_wait();
            bool created = false;
            if (createMainProfileOnFirstStart(db, &created)) {
                DayTimetable day;
                loadDayAtStart(db, ProfileCondition::named(QString::fromUtf8(kMainProfileName)), 0, day);
            }
        };
        std::thread first(start);
        std::thread second(start);
        first.join();
        second.join();
        // Read after both joins, so the threads have finished writing. A second profile row or a
        // bell row stored twice would raise these counts.
        EXPECT_EQ(queryRows(folder.databasePath(), "SELECT COUNT(*) FROM TABLEDUZEN"), QStringList { "1" });
        EXPECT_EQ(
            queryRows(folder.databasePath(), "SELECT COUNT(*) FROM TABLEOZELZIL"), QStringList { "168" });
    }
}
