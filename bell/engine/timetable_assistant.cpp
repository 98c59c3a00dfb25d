#include "bell/engine/timetable_assistant.h"

namespace tanvolet {

QString cleanTimeText(const QString& text)
{
    const QString empty = QStringLiteral("__:__");
    if (text.contains(u'_') || text.size() != 5)
        return empty;
    if (text.left(2).toInt() > 23 || text.right(2).toInt() > 59)
        return empty;
    return text;
}

} // namespace tanvolet
