#pragma once

#include <QIcon>
#include <QImage>

namespace tanvolet {

// The program's bell at one size (square, transparent around the bell). The packaged icons of the menu
// entry are written from it, so the menu shows the same bell as the window and the tray.
QImage programIconImage(int size);

// The program's icon: a bell, drawn so that no image file is needed.
QIcon programIcon();

} // namespace tanvolet
