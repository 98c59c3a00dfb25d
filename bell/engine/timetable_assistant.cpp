/*
 * Computes a day's bell times from a first bell and a few lengths in minutes, and writes them into
 * a DayTimetable. The rows are cleared first and then filled lesson by lesson from a running
 * teacher-bell time. A small helper for typed time cells replaces whatever is not a valid time
 * with the unset mark.
 */
#include "bell/engine/timetable_assistant.h"

#include "bell/engine/day_timetable.h"

#include <algorithm>

namespace tanvolet {

namespace {

constexpr int kMinutesPerDay = 24 * 60;
// One less than the grid's 24 rows, because the last row holds the power-off time.
constexpr int kLessonRows = 23;

// Minutes after midnight as "hh:mm", wrapped into one day whichever way it ran over.
QString timeText(int minutes)
{
    // The remainder of a negative number is negative in C++, hence the second step: -5 becomes
    // 1435, or "23:55", and 1445 becomes 5, or "00:05".
    const int wrapped = ((minutes % kMinutesPerDay) + kMinutesPerDay) % kMinutesPerDay;
    return QStringLiteral("%1:%2")
        .arg(wrapped / 60, 2, 10, QLatin1Char('0'))
        .arg(wrapped % 60, 2, 10, QLatin1Char('0'));
}

void setLesson(DaySlot& slot, int student, int teacher, int exit, bool singleBell)
{
    if (!singleBell) {
        slot.Ogrn = timeText(student);
        slot.OgrnChk = true;
    }
    slot.Basla = timeText(teacher);
    slot.BaslaChk = true;
    slot.Bitir = timeText(exit);
    slot.BittiChk = true;
}

} // namespace

void fillDayFromAssistant(DayTimetable& day, const AssistantInput& input)
{
    for (DaySlot& slot : day.rows) {
        slot.Ogrn = slot.Basla = slot.Bitir = QStringLiteral("__:__");
        slot.OgrnChk = slot.BaslaChk = slot.BittiChk = slot.TeneffusChk = false;
    }
    if (!input.first.isValid())
        return;
    const bool singleBell = input.gap == 0;
    const int count = std::clamp(input.count, 0, kLessonRows);
    // With a first bell at 08:30, gap 5, lesson 40 and pause 10, the teacher bell is at 515
    // minutes (08:35) and the exit at 09:15. The next teacher bell is 50 minutes on, at 09:25,
    // with its student bell at 09:20, so the pause runs from exit to teacher bell.
    int teacher = input.first.hour() * 60 + input.first.minute() + input.gap;
    for (int row = 0; row < count; ++row) {
        if (row > 0) {
            teacher += input.lesson + input.pause;
            // Break music belongs to the row whose exit bell starts the break, so the last lesson
            // never gets it.
            day.rows[static_cast<size_t>(row - 1)].TeneffusChk = input.breakMusic;
        }
        setLesson(day.rows[static_cast<size_t>(row)], teacher - input.gap, teacher, teacher + input.lesson,
            singleBell);
    }
}

QString cleanTimeText(const QString& text)
{
    // Anything but a whole, possible time of day is thrown away rather than completed.
    return isValidTimeText(text) ? text : QStringLiteral("__:__");
}

} // namespace tanvolet
