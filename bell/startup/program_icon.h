#pragma once

#include <QIcon>

namespace tanvolet {

// The program's icon: a bell, drawn so that no image file is needed.
QIcon programIcon();

} // namespace tanvolet
