#pragma once

#include <QColor>
#include <QString>

class QPrinter;
class QWidget;

namespace tanvolet {

// The platform's file, colour and print dialogs, behind a port so that pages can be tested with chosen
// answers.
class PlatformDialogs
{
public:
    virtual ~PlatformDialogs() = default;
    // The chosen file's full path; empty when the dialog was cancelled.
    virtual QString openFile(
        QWidget* parent, const QString& title, const QString& folder, const QString& filter)
        = 0;
    // The chosen colour; invalid when the dialog was cancelled.
    virtual QColor chooseColour(QWidget* parent, const QColor& initial) = 0;
    // The file to write, chosen in a save dialog that opens on startPath (a folder and a proposed name); an
    // existing file is taken without asking. Empty when the dialog was cancelled.
    virtual QString saveFile(
        QWidget* parent, const QString& title, const QString& startPath, const QString& filter)
        = 0;
    // The print dialog: the printer, its copies and page set-up go into printer. false when cancelled.
    virtual bool setUpPrinter(QWidget* parent, QPrinter& printer) = 0;
};

class QtPlatformDialogs final : public PlatformDialogs
{
public:
    QString openFile(
        QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QColor chooseColour(QWidget* parent, const QColor& initial) override;
    QString saveFile(
        QWidget* parent, const QString& title, const QString& startPath, const QString& filter) override;
    bool setUpPrinter(QWidget* parent, QPrinter& printer) override;
};

} // namespace tanvolet
