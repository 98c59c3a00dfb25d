#include "bell/windows/platform_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>

namespace tanvolet {

QString QtPlatformDialogs::openFile(
    QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, title, folder, filter);
}

QColor QtPlatformDialogs::chooseColour(QWidget* parent, const QColor& initial)
{
    return QColorDialog::getColor(initial, parent);
}

} // namespace tanvolet
