#pragma once

#include <QStringList>

class QWidget;

namespace tanvolet {

// Gives every control under root that a person can change or press an accessible name (what a screen reader
// says, and what a test that drives the real program finds it by), where its form gave none: a field's buddy
// label (the label that stands for it), else its tool tip. A button with a caption is left to Qt, which names
// it by the caption it shows at the time: a caption changed later is what is heard. Controls named in their
// form keep that name.
void nameControlsForScreenReaders(QWidget* root);

// The controls under root that a person can change or press and that still have no accessible name, by
// objectName: what the rule above could not name.
QStringList controlsWithoutAccessibleName(QWidget* root);

} // namespace tanvolet
