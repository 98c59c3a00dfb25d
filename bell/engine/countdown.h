#pragma once

#include <QString>
#include <QTime>

namespace tanvolet {

struct WorkItem;

// What the countdown window shows for the next work item.
struct CountdownFace
{
    enum class Background { Unchanged, Normal, Green, Yellow, Red };
    QString heading1;
    QString heading2;
    Background background = Background::Unchanged;
    QString remaining; // "h:mm:ss"; empty when the item's time cannot be read
};

// The heading and background follow the item's main action (exact comparison: a marked special bell keeps
// its own text and the colour shown before); the time is the item's minute less now, never below zero
// (the clock may pass the minute a few seconds before the engine moves on).
CountdownFace countdownFace(const WorkItem& next, const QTime& now);

// What the window shows once no item is left today: a plain statement on the normal background.
CountdownFace dayOverFace();

// Seconds as "h:mm:ss", hours without a leading zero.
QString countdownText(int seconds);

} // namespace tanvolet
