#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace tanvolet {

// The platform's file-open and colour dialogs, behind a port so that pages can be tested with chosen answers.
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
};

class QtPlatformDialogs final : public PlatformDialogs
{
public:
    QString openFile(
        QWidget* parent, const QString& title, const QString& folder, const QString& filter) override;
    QColor chooseColour(QWidget* parent, const QColor& initial) override;
};

} // namespace tanvolet
