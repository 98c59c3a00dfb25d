#pragma once

namespace tanvolet {

// Window geometry is designed in twips (1/1440 inch); at 96 dots per inch a pixel is 15 twips.
constexpr int kTwipsPerPixel = 15;
constexpr int tw(int twips)
{
    return twips / kTwipsPerPixel;
}

} // namespace tanvolet
