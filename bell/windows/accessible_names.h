#pragma once

#include <QStringList>

class QWidget;

namespace tanvolet {

// Gives every control under root that a person can change or press an accessible name (what a screen reader
// says, and what a test that drives the real program finds it by), where its form gave none: a button's
// caption, else its tool tip; a field's buddy label (the label that stands for it). Controls named in their
// form keep that name.
void nameControlsForScreenReaders(QWidget* root);

// The controls under root that a person can change or press and that still have no accessible name, by
// objectName: what the rule above could not name.
QStringList controlsWithoutAccessibleName(QWidget* root);

} // namespace tanvolet
