/*
 * Splits a message window's style number into button set, icon and default button, and pairs each
 * caption with its result code at the same index.
 */
#include "common/platform/message_service.h"

namespace tanvolet {

MessageStyle MessageStyle::decode(int style)
{
    MessageStyle decoded;
    decoded.buttonSet = style & 15;
    // For 292 the button set is 4 and the low byte 36, so the icon is 32; the remaining 256 makes
    // the second button, "Hayır", the default.
    decoded.icon = (style & 255) - decoded.buttonSet;
    const int defaultPart = (style & 4095) - (style & 255);
    decoded.defaultButton = defaultPart == 512 ? 2 : defaultPart == 256 ? 1 : 0;

    switch (decoded.buttonSet) {
    case 1:
        decoded.captions = { "Tamam", "İptal" };
        decoded.results = { MesajTamam, MesajIptal };
        break;
    case 2:
        decoded.captions = { "Durdur", "Yeniden Dene", "Yoksay" };
        decoded.results = { MesajDurdur, MesajYenidenDene, MesajYoksay };
        break;
    case 3:
        decoded.captions = { "Evet", "Hayır", "İptal" };
        decoded.results = { MesajEvet, MesajHayir, MesajIptal };
        break;
    case 4:
        decoded.captions = { "Evet", "Hayır" };
        decoded.results = { MesajEvet, MesajHayir };
        break;
    case 5:
        decoded.captions = { "Yeniden Dene", "İptal" };
        decoded.results = { MesajYenidenDene, MesajIptal };
        break;
    default:
        // Set 0 and anything a caller got wrong: one OK button, so the window can always be closed.
        decoded.captions = { "Tamam" };
        decoded.results = { MesajTamam };
        break;
    }
    // Style 516 asks for the third button of a two-button set; index 2 does not exist there, so
    // the first becomes the default.
    if (decoded.defaultButton >= decoded.captions.size())
        decoded.defaultButton = 0;
    return decoded;
}

} // namespace tanvolet
