/*
 * Cubes the clamped volume fraction: 50 gives 0.125, 150 gives 1.0.
 */
#include "bell/audio/player.h"

#include <algorithm>

namespace tanvolet {

double signalGain(int volume)
{
    const double v = std::clamp(volume, 0, 100) / 100.0;
    return v * v * v;
}

} // namespace tanvolet
