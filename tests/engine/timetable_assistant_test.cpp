/*
 * Checks how a day grid is filled from a few numbers (first bell, gap, lesson length, break,
 * lesson count) and how a typed time is cleaned when its cell is left. The filling tests start
 * from a grid with all times and boxes set, so a cell that the assistant forgets to overwrite or
 * clear is noticed. Rows are compared as one line of text that holds the three times and the four
 * flags.
 */
#include "bell/engine/day_timetable.h"
#include "bell/engine/timetable_assistant.h"
#include "tests/support/printers.h"

#include <gtest/gtest.h>

using namespace tanvolet;

namespace {

// A row as "student teacher exit flags", flags in the stored order: student, teacher, exit, break music.
QString rowText(const DayTimetable& day, int row)
{
    // Rows are numbered from 1 as in the day's list, so row must be 1 to 24.
    const DaySlot& slot = day.rows[static_cast<size_t>(row - 1)];
    return QStringLiteral("%1 %2 %3 %4%5%6%7")
        .arg(slot.Ogrn, slot.Basla, slot.Bitir)
        .arg(int(slot.OgrnChk))
        .arg(int(slot.BaslaChk))
        .arg(int(slot.BittiChk))
        .arg(int(slot.TeneffusChk));
}

const QString kEmptyRow = QStringLiteral("__:__ __:__ __:__ 0000");

// gap is the minutes from the student bell to the teacher bell, and pause the minutes from an exit
// to the next teacher bell.
AssistantInput input(const char* first, int gap, int lesson, int pause, int count, bool music = true)
{
    return { QTime::fromString(QString::fromLatin1(first), QStringLiteral("hh:mm")), gap, lesson, pause,
        count, music };
}

// A day that had been edited by hand before: every cell set, every box ticked.
DayTimetable usedDay()
{
    DayTimetable day;
    for (DaySlot& slot : day.rows) {
        slot.Ogrn = slot.Basla = slot.Bitir = QStringLiteral("07:00");
        slot.OgrnChk = slot.BaslaChk = slot.BittiChk = slot.TeneffusChk = true;
    }
    return day;
}

} // namespace

TEST(TimetableAssistant, FillsTheLessonsOneAfterAnotherWithBreakMusicBetweenThemWhenAsked)
{
    for (const bool music : { true, false }) {
        SCOPED_TRACE(music);
        DayTimetable day = usedDay();
        fillDayFromAssistant(day, input("08:30", 5, 40, 10, 3, music));
        const QString between = music ? "1" : "0";
        EXPECT_EQ(rowText(day, 1), "08:30 08:35 09:15 111" + between);
        // The break runs from exit to teacher bell: 09:15 + 10 = 09:25, and the student bell is 5
        // minutes earlier, at 09:20. The gap is thus part of the break and does not lengthen the
        // day.
        EXPECT_EQ(rowText(day, 2), "09:20 09:25 10:05 111" + between);
        // No break follows the last lesson, so its music flag stays 0 even when music is asked
        // for.
        EXPECT_EQ(rowText(day, 3), "10:10 10:15 10:55 1110");
        for (int row = 4; row <= 24; ++row)
            EXPECT_EQ(rowText(day, row), kEmptyRow) << row;
    }
}

TEST(TimetableAssistant, ComputesEachRowOfTheDay)
{
    const struct
    {
        const char* what;
        AssistantInput input;
        int row;
        QString expected;
    } cases[] = {
        { "one lesson, no break music", input("08:30", 5, 40, 10, 1), 1, "08:30 08:35 09:15 1110" },
        { "one lesson fills row 1 only", input("08:30", 5, 40, 10, 1), 2, kEmptyRow },
        { "23 lessons fill the last lesson row", input("07:00", 1, 30, 1, 23), 23, "18:22 18:23 18:53 1110" },
        { "23 lessons empty the power-off row", input("07:00", 1, 30, 1, 23), 24, kEmptyRow },
        { "an hour's lesson", input("08:30", 5, 60, 10, 1), 1, "08:30 08:35 09:35 1110" },
        { "a long break after noon", input("10:55", 5, 60, 75, 2), 2, "13:10 13:15 14:15 1110" },
        { "an exit after midnight", input("23:30", 5, 40, 10, 2), 1, "23:30 23:35 00:15 1111" },
        { "a student bell before midnight, its lesson after", input("23:00", 5, 50, 7, 2), 2,
            "23:57 00:02 00:52 1110" },
        { "one bell: the first bell is the teacher's", input("08:30", 0, 40, 10, 2), 1,
            "__:__ 08:30 09:10 0111" },
        { "one bell: later lessons", input("08:30", 0, 40, 10, 2), 2, "__:__ 09:20 10:00 0110" },
    };
    for (const auto& c : cases) {
        DayTimetable day = usedDay();
        fillDayFromAssistant(day, c.input);
        EXPECT_EQ(rowText(day, c.row), c.expected) << c.what;
    }
}

TEST(TimetableAssistant, KeepsTheSpecialBellsOfEveryCell)
{
    // The tags sit in a row that gets a lesson and in two rows that are emptied, since emptying a
    // row must clear its times and boxes but not its special bells.
    DayTimetable day = usedDay();
    day.rows[0].BaslaTag = QStringLiteral("1|/zil/a.mp3|7|3|0||5|0");
    day.rows[19].OgrnTag = QStringLiteral("1|/zil/b.mp3|5|0|0||5|0");
    day.rows[23].BitirTag = QStringLiteral("0||5|0|0||5|0");
    fillDayFromAssistant(day, input("08:30", 5, 40, 10, 3));
    EXPECT_EQ(day.rows[0].BaslaTag, "1|/zil/a.mp3|7|3|0||5|0");
    EXPECT_EQ(day.rows[19].OgrnTag, "1|/zil/b.mp3|5|0|0||5|0");
    EXPECT_EQ(day.rows[23].BitirTag, "0||5|0|0||5|0");
    EXPECT_EQ(rowText(day, 20), kEmptyRow);
}

TEST(TimetableAssistant, LeavingATimeCellKeepsOnlyWholePossibleTimes)
{
    const struct
    {
        QString typed;
        QString left;
    } cases[] = {
        { "83:__", "__:__" }, // only the digits 8 and 3 typed
        { "_8:3_", "__:__" },
        { "__:__", "__:__" },
        { "25:00", "__:__" },
        { "24:00", "__:__" },
        { "07:75", "__:__" },
        { "12:60", "__:__" },
        { "23:59", "23:59" },
        { "00:00", "00:00" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(cleanTimeText(c.typed), c.left) << c.typed.toStdString();
}
