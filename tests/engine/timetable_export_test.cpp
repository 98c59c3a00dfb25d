/*
 * Checks the path from the stored day rows to a finished workbook: reading a day's lessons,
 * grouping the days into weekday and weekend sheets, and writing them as an xlsx file. The fixture
 * gives a test the day tables under one main profile, and the helpers put times into chosen slots.
 * The report tests look at the values read, while the workbook tests write a file and read it back
 * cell by cell. Days are counted from 0 for Monday to 6 for Sunday.
 */
#include "bell/engine/timetable_export.h"
#include "bell/engine/timetable_xlsx.h"
#include "bell/store/database.h"
#include "bell/store/schema.h"
#include "tests/support/files.h"
#include "tests/support/test_database.h"
#include "tests/support/workbook.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <tuple>

using namespace tanvolet;
using namespace tanvolet::test;

namespace {

const QString kMain = "Ana Düzen";

// A slot's three times: number, student, teacher, exit.
using Slot = std::tuple<int, QString, QString, QString>;

// The delivered database, its day rows given to the main profile.
struct ReportFixture
{
    TestDataFolder folder;
    Database db { folder.databasePath() };
    ReportFixture()
    {
        if (!db.open())
            throw std::runtime_error("fixture database");
        // The UPDATE has no WHERE, so it must run before a test adds rows for other profiles,
        // which would otherwise become rows of the main one.
        for (const QString& table : dayTables())
            db.run(QString("UPDATE %1 SET DUZEN = ?").arg(table), { kMain });
    }
    // A day row for another profile (or, with a null name, for no profile).
    void addProfileRow(int day, const QVariant& profile) const
    {
        bool ok = false;
        db.run(QString("INSERT INTO %1 (DUZEN) VALUES (?)").arg(dayTables()[day]), { profile }, &ok);
        if (!ok)
            throw std::runtime_error("profile row");
    }
    void setSlots(int day, const QVariant& profile, const QList<Slot>& entries) const
    {
        // In SQL a comparison with NULL is never true, so a row without an owner has to be found
        // with IS NULL. That condition has no placeholder, which is why the profile is left out of
        // the bound values below.
        const QString where = profile.isNull() ? "DUZEN IS NULL" : "DUZEN = ?";
        for (const auto& [n, student, teacher, exit] : entries) {
            bool ok = false;
            // The slot number is part of the column names (OGRN3, BASLA3, BITIR3) and cannot be
            // bound as a value, so it is put into the text. The times and the profile are bound.
            db.run(QString("UPDATE %1 SET OGRN%2 = ?, BASLA%2 = ?, BITIR%2 = ? WHERE %3")
                       .arg(dayTables()[day])
                       .arg(n)
                       .arg(where),
                QVariantList { student, teacher, exit }
                    + (profile.isNull() ? QVariantList {} : QVariantList { profile }),
                &ok);
            if (!ok)
                throw std::runtime_error("slot");
        }
    }
    // Lessons 1 to count of a day, an hour apart from 08:00.
    void fillLessons(int day, int count) const
    {
        QList<Slot> entries;
        for (int n = 1; n <= count; ++n) {
            // Lesson n starts at hour 7 + n, padded to two digits: lesson 1 at 08:00, lesson 8 at
            // 15:00. The hours stay within the day for counts up to 16.
            const QString hour = QString("%1").arg(7 + n, 2, 10, QChar('0'));
            entries.append({ n, hour + ":00", hour + ":05", hour + ":45" });
        }
        setSlots(day, kMain, entries);
    }
};

QList<LessonTimes> lessonsOf(const ReportFixture& f, int day, const ProfileCondition& rows)
{
    // An empty optional means the read failed, an empty list means a day without lessons. Throwing
    // on the first keeps a database error from passing as an empty day.
    const std::optional<QList<LessonTimes>> lessons = readDayLessons(f.db, day, rows);
    if (!lessons)
        throw std::runtime_error(f.db.lastError().toStdString());
    return *lessons;
}

} // namespace

TEST(TimetableReport, ADaysLessonsArePackedInSlotOrderAndOnlySetTimesCount)
{
    ReportFixture f;
    f.setSlots(0, kMain,
        {
            { 1, "08:30", "08:35", "09:15" },
            // slot 2 stays empty: slot 3 takes the second row
            { 3, "09:25", "09:30", "10:10" }, { 4, "__:__", "__:__", "11:00" }, // only the exit bell
            { 5, "8:3", "", "99:99" }, // nothing that is a time: no lesson
            { 6, "25:00", "12:00", "__:__" }, // the student cell is no time: unset
            { 23, "21:00", "21:05", "21:45" },
            { 24, "__:__", "__:__", "17:30" }, // the power-off minute is no lesson
        });
    // Seven slots are filled and five lessons come out, from slots 1, 3, 4, 6 and 23. A single
    // valid time is enough for a lesson, and a cell that holds no time is given as "__:__". Slot
    // 24 is left out although 17:30 is a valid time.
    const QList<LessonTimes> expected = {
        { "08:30", "08:35", "09:15" },
        { "09:25", "09:30", "10:10" },
        { "__:__", "__:__", "11:00" },
        { "__:__", "12:00", "__:__" },
        { "21:00", "21:05", "21:45" },
    };
    EXPECT_EQ(lessonsOf(f, 0, ProfileCondition::named(kMain)), expected);
    EXPECT_TRUE(lessonsOf(f, 1, ProfileCondition::named(kMain)).isEmpty());
}

TEST(TimetableReport, ReadsOnlyTheProfileAskedForAndNeverWritesItsNameIntoTheStatement)
{
    ReportFixture f;
    // Pasted into the statement, this name would close the text literal and add a condition that
    // is true for each row. Bound as a value, it matches just its own row.
    const QString quoted = "Öğretmen'in Düzeni') OR ('1'='1";
    f.addProfileRow(2, quoted);
    // A QVariant made from a type alone is null, so the row gets a NULL owner, and setSlots takes
    // its IS NULL branch for the same value below.
    f.addProfileRow(2, QVariant(QMetaType::fromType<QString>()));
    f.setSlots(2, kMain, { { 1, "08:30", "08:35", "09:15" } });
    f.setSlots(2, quoted, { { 2, "10:00", "10:05", "10:45" } });
    f.setSlots(2, QVariant(QMetaType::fromType<QString>()), { { 1, "07:00", "07:05", "07:45" } });

    // The three rows lie in the same day table with different times, so reading a wrong row, or
    // more than one, changes the result.
    const QList<std::pair<ProfileCondition, LessonTimes>> cases = {
        { ProfileCondition::named(kMain), { "08:30", "08:35", "09:15" } },
        { ProfileCondition::named(quoted), { "10:00", "10:05", "10:45" } },
        { ProfileCondition::noProfile(), { "07:00", "07:05", "07:45" } },
    };
    for (const auto& [rows, times] : cases) {
        SCOPED_TRACE(rows.name().toStdString());
        EXPECT_EQ(lessonsOf(f, 2, rows), QList<LessonTimes> { times });
        EXPECT_FALSE(dayTimesSql(2, rows).contains("Öğretmen"));
    }
    // An unknown profile is not an error: the read succeeds with no lessons.
    EXPECT_TRUE(lessonsOf(f, 2, ProfileCondition::named("Yok")).isEmpty());
}

TEST(TimetableReport, ASheetHasTheRowsOfItsFullestDayAndAtLeastOne)
{
    ReportFixture f;
    f.fillLessons(0, 8);
    f.fillLessons(4, 6);
    const struct
    {
        ReportGroups groups;
        QStringList sheets;
        QList<int> rows;
    } cases[] = {
        { { true, true }, { "Hafta İçi", "Hafta Sonu" }, { 8, 1 } },
        { { true, false }, { "Hafta İçi" }, { 8 } },
        { { false, true }, { "Hafta Sonu" }, { 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheets.join(", ").toStdString());
        const std::optional<TimetableReport> report
            = readTimetableReport(f.db, ProfileCondition::named(kMain), c.groups);
        ASSERT_TRUE(report);
        QStringList names;
        QList<int> rows;
        for (const TimetableSheet& sheet : report->sheets) {
            names.append(sheet.name);
            rows.append(sheet.lessonRows());
        }
        EXPECT_EQ(names, c.sheets);
        EXPECT_EQ(rows, c.rows);
    }
    // The loop above has already asserted that this same read succeeds, so the optional is used
    // directly. The sheet is copied because the report it belongs to is a temporary that ends with
    // this statement.
    const TimetableSheet weekdays
        = readTimetableReport(f.db, ProfileCondition::named(kMain), { true, false })->sheets.first();
    QStringList days;
    for (const ReportDay& day : weekdays.days)
        days.append(QString("%1 %2").arg(day.name).arg(day.lessons.size()));
    // Each day keeps its own number of lessons, and a day without any is still listed. Only the
    // sheet as a whole goes by the fullest day.
    EXPECT_EQ(days, (QStringList { "Pazartesi 8", "Salı 0", "Çarşamba 0", "Perşembe 0", "Cuma 6" }));
}

TEST(TimetableXlsx, AWorkbookHasTheTimetableLayoutWithPackedRowsCutToTheFullestDay)
{
    ReportFixture f;
    f.fillLessons(0, 8);
    f.fillLessons(4, 6);
    // Saturday uses slots 1 and 4 with a hole between them, to show in the file that lessons are
    // packed.
    f.setSlots(5, kMain, { { 1, "09:00", "09:05", "09:45" }, { 4, "__:__", "__:__", "12:30" } });
    const QString path = f.folder.file("Ders Saatleri.xlsx");
    QString error;
    ASSERT_TRUE(writeTimetableXlsx(
        *readTimetableReport(f.db, ProfileCondition::named(kMain), { true, true }), path, &error))
        << error.toStdString();

    const QList<Worksheet> book = readWorkbook(path);
    ASSERT_EQ(sheetNames(book), (QStringList { "Hafta İçi", "Hafta Sonu" }));
    const Worksheet& week = book[0];
    // Column A holds the lesson names and each day takes three columns, so five days reach column
    // P.
    EXPECT_EQ(week.merged, (QStringList { "B1:D1", "E1:G1", "H1:J1", "K1:M1", "N1:P1" }));
    // A merged title is stored in the first of its three cells, and the other two read as empty.
    const QStringList row1 = { "<empty>", "Pazartesi", "<empty>", "<empty>", "Salı", "<empty>", "<empty>",
        "Çarşamba", "<empty>", "<empty>", "Perşembe", "<empty>", "<empty>", "Cuma", "<empty>", "<empty>" };
    EXPECT_EQ(week.rows[0], row1);
    QStringList row2 = { "<empty>" };
    for (int day = 0; day < 5; ++day)
        row2 << "Öğrenci"
             << "Öğretmen"
             << "Çıkış";
    EXPECT_EQ(week.rows[1], row2);
    // Rows 3 to 10: "1.Ders" to "8.Ders", nothing below.
    ASSERT_EQ(week.rows.size(), 10);
    for (int n = 1; n <= 8; ++n)
        EXPECT_EQ(week.cell(n + 2, 'A'), QString("%1.Ders").arg(n));
    // rows counts from 0 and cell() from 1, so rows[9] is sheet row 10, lesson 8, at 7 + 8 = 15
    // o'clock. Columns 1 to 3 are Monday's.
    EXPECT_EQ(week.rows[9].mid(1, 3), (QStringList { "15:00", "15:05", "15:45" }));
    // Sheet row 8 is lesson 6, Friday's last, and columns 13 to 15 are N to P.
    EXPECT_EQ(week.rows[7].mid(13, 3), (QStringList { "13:00", "13:05", "13:45" }));
    // Friday has six lessons: its rows 9 and 10 stay empty, as Tuesday's whole block does.
    for (int row : { 9, 10 }) {
        for (char column : { 'N', 'O', 'P', 'E', 'F', 'G' })
            EXPECT_EQ(week.cell(row, column), "<empty>") << row << column;
    }

    const Worksheet& weekend = book[1];
    EXPECT_EQ(weekend.merged, (QStringList { "B1:D1", "E1:G1" }));
    EXPECT_EQ(weekend.cell(1, 'B'), "Cumartesi");
    EXPECT_EQ(weekend.cell(1, 'E'), "Pazar");
    ASSERT_EQ(weekend.rows.size(), 4);
    // Slot 4 follows slot 1 at once, in the row of "2.Ders"; its unset bells show as unset.
    EXPECT_EQ(weekend.rows[3],
        (QStringList { "2.Ders", "__:__", "__:__", "12:30", "<empty>", "<empty>", "<empty>" }));
}

TEST(TimetableXlsx, AnEmptyWeekendStillHasItsHeadersAndOneLessonRow)
{
    ReportFixture f;
    const QString path = f.folder.file("hafta sonu.xlsx");
    // The error text is optional: a caller that does not want it passes a null pointer.
    ASSERT_TRUE(writeTimetableXlsx(
        *readTimetableReport(f.db, ProfileCondition::named(kMain), { false, true }), path, nullptr));
    const QList<Worksheet> book = readWorkbook(path);
    ASSERT_EQ(sheetNames(book), QStringList { "Hafta Sonu" });
    ASSERT_EQ(book[0].rows.size(), 3);
    EXPECT_EQ(book[0].rows[2],
        (QStringList { "1.Ders", "<empty>", "<empty>", "<empty>", "<empty>", "<empty>", "<empty>" }));
}

TEST(TimetableXlsx, AnExistingFileIsReplacedWholeAndAFailedWriteLeavesWhatWasThere)
{
    ReportFixture f;
    const TimetableReport report
        = *readTimetableReport(f.db, ProfileCondition::named(kMain), { true, false });
    // The old content is no workbook, so reading the file back with the right sheet shows that it
    // was replaced and not added to.
    const QString existing = f.folder.file("Ders Saatleri.xlsx");
    ASSERT_TRUE(writeFile(existing, "eski bir dosya"));
    ASSERT_TRUE(writeTimetableXlsx(report, existing, nullptr));
    EXPECT_EQ(sheetNames(readWorkbook(existing)), QStringList { "Hafta İçi" });

    const QString folderTaken = f.folder.file("klasör.xlsx");
    // The target name is taken by a folder, and the folder inside it keeps it from being empty, so
    // it cannot simply be removed to make room for the file.
    ASSERT_TRUE(QDir().mkpath(folderTaken + "/içinde"));
    // Taken after the successful write and before the failing ones. Hidden entries are included so
    // that a temporary file with a leading dot would also be seen.
    const QStringList before = QDir(f.folder.path()).entryList(QDir::AllEntries | QDir::Hidden);
    const QString missingFolder = f.folder.file("yok/Ders Saatleri.xlsx");
    for (const QString& target : { folderTaken, missingFolder }) {
        SCOPED_TRACE(target.toStdString());
        QString error;
        EXPECT_FALSE(writeTimetableXlsx(report, target, &error));
        // The message starts with the full target path, so the user can tell which file could not
        // be written. The reason follows the colon.
        EXPECT_TRUE(error.startsWith(target + " yazılamadı: ")) << error.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folderTaken + "/içinde").isDir());
    // A missing folder is reported as a failure and is not created on the way.
    EXPECT_FALSE(QFileInfo::exists(f.folder.file("yok")));
    // No half-written file is left beside the targets.
    EXPECT_EQ(QDir(f.folder.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
}
