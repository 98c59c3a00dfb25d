/*
 * Runs one of Qt's modal dialogs per method and hands its result straight back, so control stays
 * in the call until the user closes the dialog. Nothing is kept between calls.
 */
#include "bell/windows/platform_dialogs.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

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

QString QtPlatformDialogs::saveFile(
    QWidget* parent, const QString& title, const QString& startPath, const QString& filter)
{
    // Qt asks before replacing an existing file unless DontConfirmOverwrite is given, so a caller
    // that wants the question has to ask it.
    return QFileDialog::getSaveFileName(
        parent, title, startPath, filter, nullptr, QFileDialog::DontConfirmOverwrite);
}

bool QtPlatformDialogs::setUpPrinter(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace tanvolet
