#pragma once

#include <QString>

namespace tanvolet {

// Playing time of a sound file in milliseconds, read with GStreamer's discoverer; -1 when the file cannot
// be played (missing, broken, no decoder).
qint64 mediaDurationMs(const QString& path);

} // namespace tanvolet
