#pragma once

#include <QString>
#include <QTime>

namespace tanvolet {

struct DayTimetable;

// The five numbers of "Zil Saatlerinin Otomatik Ayarlanması": first student bell, minutes from student to
// teacher bell, lesson and break length in minutes, and how many lessons (1 to 23).
struct AssistantInput
{
    QTime first;
    int gap = 0;
    int lesson = 0;
    int pause = 0;
    int count = 0;
    bool breakMusic = false;
};

// Overwrites the times and the four flags of all 24 rows with the day the assistant computes (special-bell
// tags stay). A gap of 0 is a day with one bell for students and teachers: the student cells stay empty and
// unticked, the teacher bell of row 1 is the first bell. Times wrap at midnight.
void fillDayFromAssistant(DayTimetable& day, const AssistantInput& input);

// A masked time cell "hh:mm" as it is left: partly typed ("_" anywhere) or impossible (hours above 23,
// minutes above 59) becomes "__:__"; a complete time stays.
QString cleanTimeText(const QString& text);

} // namespace tanvolet
