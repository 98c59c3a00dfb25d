#pragma once

#include <QString>

namespace tanvolet {

// Clean-on-leave of a masked time "hh:mm": any "_" → "__:__"; hours above 23 or minutes above 59 → "__:__".
QString cleanTimeText(const QString& text);

} // namespace tanvolet
